/*
 * Implements the write-then-rename output. The constructor picks a random hidden temporary name
 * beside the target and registers it for removal on signals. commit renames it onto the target,
 * and the destructor removes it unless it was committed.
 */
#include "tools/render/output_file.h"

#include <filesystem>
#include <random>

namespace host {

namespace fs = std::filesystem;

OutputFile::OutputFile(const std::string& path) : path_(path)
{
    const fs::path target(path);
    // Random, so that two renders into one folder never share a temporary name.
    std::random_device random;
    // Two random_device draws fill a 64-bit tag, written as 16 hex digits, high nibble first. For
    // example, "out/mix.wav" becomes "out/.mix-partial-<tag>.wav".
    const unsigned long long tag = (static_cast<unsigned long long>(random()) << 32) ^ random();
    char hex[17];
    for (int i = 0; i < 16; ++i) {
        hex[i] = "0123456789abcdef"[(tag >> (60 - 4 * i)) & 0xf];
    }
    hex[16] = '\0';
    const std::string name = "." + target.stem().string() + "-partial-" + hex + target.extension().string();
    temporary_ = (target.parent_path() / name).string();
    remove_on_signal(temporary_);
}

OutputFile::~OutputFile()
{
    if (!committed_) {
        std::error_code ec;
        fs::remove(temporary_, ec);
    }
    // The path is unregistered in both cases, since the file is either gone or now lives under the
    // target name.
    forget_on_signal(temporary_);
}

int OutputFile::commit()
{
    std::error_code ec;
    fs::rename(temporary_, path_, ec);
    if (ec) {
        error_ = ec.message();
        fs::remove(temporary_, ec);
        return -1;
    }
    committed_ = true;
    return 0;
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace host
