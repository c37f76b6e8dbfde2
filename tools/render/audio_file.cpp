/*
 * Wraps libsndfile for reading and writing interleaved float audio. The reader opens a file and
 * records its channels, rate and frame count. It also parses a WAV or AIFF header itself to learn
 * how many frames the header promised, so a caller can compare the two counts and notice a
 * truncated file. The writer picks the container from the file extension and the encoding from
 * SampleFormat, and checks the pair with libsndfile before creating the file. open must come
 * before write, and close is the step that finishes the file.
 */
#include "tools/render/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {

namespace {

SNDFILE* as_file(void* file)
{
    return static_cast<SNDFILE*>(file);
}

// Lower-cased so that ".WAV" and ".wav" match. A path with no extension gives an empty string,
// which open then refuses.
std::string lower_extension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// For example, the bytes 10 00 00 00 read as 16 here, and big32 reads 00 00 00 10 as 16.
std::uint32_t little32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
           | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t big32(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
           | (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// The frame count a WAV ("data" size over the block size of "fmt ") or AIFF ("COMM")
// header announces, walking the chunks by their sizes; -1 when there is none. libsndfile
// trims its count to the file's length and so cannot tell a file that was cut short.
std::int64_t header_frames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), sizeof(head))) {
        return -1;
    }
    const bool wav = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(head, "FORM", 4) == 0
                      && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    if (!wav && !aiff) {
        return -1;
    }
    std::uint32_t block_align = 0;
    // A few dozen chunks at most come before the audio in any real file.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char id[8];
        if (!in.read(reinterpret_cast<char*>(id), sizeof(id))) {
            return -1;
        }
        // Chunk sizes are little-endian in RIFF files and big-endian in FORM files.
        const std::uint32_t size = wav ? little32(id + 4) : big32(id + 4);
        const std::streamoff start = in.tellg();
        if (wav && std::memcmp(id, "fmt ", 4) == 0 && size >= 14) {
            unsigned char fmt[14];
            if (!in.read(reinterpret_cast<char*>(fmt), sizeof(fmt))) {
                return -1;
            }
            // Block align sits at bytes 12 and 13 of the fmt body, after the format, channels,
            // sample rate and byte rate fields.
            block_align = static_cast<std::uint32_t>(fmt[12]) | (static_cast<std::uint32_t>(fmt[13]) << 8);
        } else if (wav && std::memcmp(id, "data", 4) == 0) {
            // For example, 1764000 data bytes with a block align of 4 give 441000 frames. A data
            // chunk before any fmt chunk, or a size of 0xffffffff, answers -1.
            return block_align > 0 && size != 0xffffffffu ? static_cast<std::int64_t>(size / block_align) : -1;
        } else if (aiff && std::memcmp(id, "COMM", 4) == 0 && size >= 6) {
            unsigned char comm[6];
            if (!in.read(reinterpret_cast<char*>(comm), sizeof(comm))) {
                return -1;
            }
            // In COMM, the four-byte frame count follows the two-byte channel count.
            return static_cast<std::int64_t>(big32(comm + 2));
        }
        // Chunks are padded to an even length, so an odd size skips one more byte. A seek past the
        // end makes the next read fail, which answers -1.
        in.seekg(start + static_cast<std::streamoff>(size) + static_cast<std::streamoff>(size & 1u));
    }
    return -1;
}

}  // namespace

bool parse_sample_format(const std::string& text, SampleFormat& format)
{
    if (text == "float" || text == "32f" || text == "float32") {
        format = SampleFormat::float32;
    } else if (text == "16" || text == "pcm16") {
        format = SampleFormat::pcm16;
    } else if (text == "24" || text == "pcm24") {
        format = SampleFormat::pcm24;
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

AudioFileReader::~AudioFileReader()
{
    if (file_ != nullptr) {
        sf_close(as_file(file_));
    }
}

int AudioFileReader::open(const std::string& path)
{
    SF_INFO info{};
    // There is no handle yet, so sf_strerror(nullptr) gives the text of the last failed open.
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (file_ == nullptr) {
        error_ = sf_strerror(nullptr);
        return -1;
    }
    channels_ = info.channels;
    sample_rate_ = info.samplerate;
    frames_ = info.frames;
    // Read separately from the header, so it can exceed frames_ when a file was cut off.
    announced_frames_ = header_frames(path);
    return 0;
}

std::int64_t AudioFileReader::read(float* interleaved, std::int64_t frames)
{
    if (file_ == nullptr || frames <= 0) {
        return 0;
    }
    const sf_count_t got = sf_readf_float(as_file(file_), interleaved, frames);
    // A short read at the end of the file is not an error. error_ is set only when libsndfile
    // reports one.
    if (got < frames && sf_error(as_file(file_)) != SF_ERR_NO_ERROR) {
        error_ = sf_strerror(as_file(file_));
    }
    return got;
}

// ---------------------------------------------------------------------------

AudioFileWriter::~AudioFileWriter()
{
    close();
}

int AudioFileWriter::open(const std::string& path, int channels, int sample_rate, SampleFormat format)
{
    const std::string ext = lower_extension(path);
    int container = 0;
    if (ext == ".wav") {
        container = SF_FORMAT_WAV;
    } else if (ext == ".aif" || ext == ".aiff" || ext == ".aifc") {
        container = SF_FORMAT_AIFF;
    } else if (ext == ".flac") {
        container = SF_FORMAT_FLAC;
        // The FLAC container takes no float samples, so float32 becomes 24-bit there; 16-bit and
        // 24-bit pass through unchanged.
        if (format == SampleFormat::float32) {
            format = SampleFormat::pcm24;
        }
    } else {
        error_ = "unknown output type '" + ext + "' (use .wav, .aiff or .flac)";
        return -1;
    }
    const int subtype = format == SampleFormat::pcm16   ? SF_FORMAT_PCM_16
                        : format == SampleFormat::pcm24 ? SF_FORMAT_PCM_24
                                                        : SF_FORMAT_FLOAT;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sample_rate;
    info.format = container | subtype;
    // Checked before sf_open, so an impossible combination fails without creating a file.
    if (sf_format_check(&info) == 0) {
        error_ = "this file type cannot hold that sample format";
        return -1;
    }
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        error_ = sf_strerror(nullptr);
        return -1;
    }
    // No PEAK chunk: it carries a time stamp, and identical renders must be identical files.
    sf_command(as_file(file_), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Integer formats clip instead of wrapping when the plug-in's output exceeds full scale.
    sf_command(as_file(file_), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    channels_ = channels;
    return 0;
}

int AudioFileWriter::write(const float* interleaved, std::int64_t frames)
{
    if (file_ == nullptr) {
        error_ = "no file open";
        return -1;
    }
    // A partial write counts as a failure.
    if (sf_writef_float(as_file(file_), interleaved, frames) != frames) {
        error_ = sf_strerror(as_file(file_));
        return -1;
    }
    return 0;
}

int AudioFileWriter::close()
{
    if (file_ == nullptr) {
        return 0;
    }
    // file_ is cleared before the result is checked. A second close, including the destructor's,
    // therefore answers 0 and never closes the handle twice.
    const int result = sf_close(as_file(file_));
    file_ = nullptr;
    if (result != 0) {
        error_ = sf_error_number(result);
        return -1;
    }
    return 0;
}

}  // namespace host
