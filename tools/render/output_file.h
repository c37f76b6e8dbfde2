#pragma once
// An output file that appears whole or not at all: it is written under a temporary name
// in the target's folder and renamed onto the target only when complete, so an error, a
// full disk or an interruption never leaves a half-written file that looks valid (and an
// older file of that name stays as it was). Native tools only.

#include <string>

namespace host {

class OutputFile {
public:
    // Chooses the temporary name beside `path` (the same extension, a leading dot) and
    // has it removed if the process is interrupted or terminated before commit().
    explicit OutputFile(const std::string& path);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& temporary() const { return temporary_; }
    // Renames the finished temporary file onto path(). Answers 0, or -1 with error() set
    // (the temporary file is then removed).
    int commit();
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string temporary_;
    std::string error_;
    bool committed_ = false;
};

// Whether `a` and `b` name one existing file, however they are spelled ("./a.wav", a
// symbolic or hard link).
bool same_file(const std::string& a, const std::string& b);

// ---- the platform's part: removing temporary files when a signal ends the process.
// Registers `path` (kept until forgotten) to be removed if SIGINT, SIGTERM or SIGHUP ends
// the process; installs the handlers on first use. Main thread only.
void remove_on_signal(const std::string& path);
void forget_on_signal(const std::string& path);

}  // namespace host
