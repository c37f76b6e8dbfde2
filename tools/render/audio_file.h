#pragma once
// Audio files through libsndfile: WAV, AIFF and FLAC, read and written in blocks of
// interleaved 32-bit floats.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

enum class SampleFormat { float32, pcm16, pcm24 };

// Parses "float", "32f", "16", "24" (and "pcm16", "pcm24"). Answers false for anything else.
bool parse_sample_format(const std::string& text, SampleFormat& format);

class AudioFileReader {
public:
    AudioFileReader() = default;
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // Opens `path`. Answers 0, or -1 with error() set when the file cannot be read as audio.
    int open(const std::string& path);
    int channels() const { return channels_; }
    int sample_rate() const { return sample_rate_; }
    // The frames the file holds, as libsndfile finds them.
    std::int64_t frames() const { return frames_; }
    // The frames a WAV or AIFF header announces (more than frames() when the file was cut
    // short after its header was written), or -1 for other files.
    std::int64_t announced_frames() const { return announced_frames_; }
    // Reads up to `frames` frames into `interleaved` (room for frames * channels()). Answers
    // the frames read; 0 at the end or on a read error (then error() is set).
    std::int64_t read(float* interleaved, std::int64_t frames);
    const std::string& error() const { return error_; }

private:
    void* file_ = nullptr;
    int channels_ = 0;
    int sample_rate_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t announced_frames_ = -1;
    std::string error_;
};

class AudioFileWriter {
public:
    AudioFileWriter() = default;
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Creates `path`; the container follows the extension (.wav, .aif/.aiff, .flac).
    // FLAC holds no floats: float32 is written there as 24-bit. Answers 0 or -1 (error()).
    int open(const std::string& path, int channels, int sample_rate, SampleFormat format);
    // Writes `frames` interleaved frames. Answers 0 or -1 (error()).
    int write(const float* interleaved, std::int64_t frames);
    // Finishes the file (headers); answers 0 or -1.
    int close();
    const std::string& error() const { return error_; }

private:
    void* file_ = nullptr;
    int channels_ = 0;
    std::string error_;
};

}  // namespace host
