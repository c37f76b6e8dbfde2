/*
 * Passes reads through to the audio file reader, adding each call's returned frames and its
 * non-finite samples to running counts.
 */
#include "tools/render/file_source.h"

#include <cmath>

namespace host {

std::int64_t FileSource::read(float* interleaved, std::int64_t frames)
{
    const std::int64_t got = reader_.read(interleaved, frames);
    const std::int64_t samples = got * reader_.channels();
    for (std::int64_t i = 0; i < samples; ++i) {
        non_finite_ += std::isfinite(interleaved[i]) ? 0 : 1;
    }
    frames_read_ += got;
    return got;
}

}  // namespace host
