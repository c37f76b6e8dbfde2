#pragma once
// Runs a test under a comma-decimal locale, as a host does that calls setlocale with the
// user's German locale, and restores the previous locale afterwards. scripts/install-deps.sh
// generates de_DE.UTF-8; under Wine the C runtime's own German locale serves. A test skips
// (saying why) only when the system cannot set any of them.

#include <clocale>
#include <string>

namespace test_support {

class CommaLocale {
public:
    CommaLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old != nullptr ? old : "C";
        // The POSIX name, then the names the Windows C runtime knows.
        for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
                ok_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, saved_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether the comma-decimal locale is in force.
    bool ok() const { return ok_; }
    static const char* skip_reason()
    {
        return "no comma-decimal locale can be set here (scripts/install-deps.sh generates de_DE.UTF-8)";
    }

private:
    std::string saved_;
    bool ok_ = false;
};

}  // namespace test_support
