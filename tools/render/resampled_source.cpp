/*
 * Presents another SampleSource at a different sample rate by running libsamplerate in callback
 * mode. open must be called before read: it creates the converter and sizes input_; until then
 * read answers 0 frames. Each read asks the converter for output frames, and the converter pulls
 * input as it needs it through the static feed. feed fills input_ from inner_ up to k_feed_frames
 * at a time. ratio_ is output rate over input rate, so 44100 to 48000 gives about 1.088.
 */
#include "tools/render/resampled_source.h"

#include <samplerate.h>

#include <cmath>

namespace host {

namespace {

// Largest number of input frames handed to the converter per feed call.
constexpr long k_feed_frames = 4096;

}  // namespace

ResampledSource::ResampledSource(SampleSource& inner, double from_rate, double to_rate)
    : inner_(inner), ratio_(to_rate / from_rate)
{
}

ResampledSource::~ResampledSource()
{
    if (state_ != nullptr) {
        src_delete(static_cast<SRC_STATE*>(state_));
    }
}

int ResampledSource::open(std::string& error)
{
    int code = 0;
    // The converter calls feed with `this` as its data pointer, so this object must stay at one
    // address while it exists; the channel count is fixed here.
    state_ = src_callback_new(&ResampledSource::feed, SRC_SINC_MEDIUM_QUALITY, inner_.channels(), &code, this);
    if (state_ == nullptr) {
        error = src_strerror(code);
        return -1;
    }
    input_.resize(static_cast<std::size_t>(k_feed_frames) * static_cast<std::size_t>(inner_.channels()));
    return 0;
}

std::int64_t ResampledSource::total_frames() const
{
    const std::int64_t inner = inner_.total_frames();
    // 44100 inner frames at 44100 to 48000 Hz give llround(44100 × 1.0884) = 48000.
    return inner < 0 ? -1 : static_cast<std::int64_t>(std::llround(static_cast<double>(inner) * ratio_));
}

long ResampledSource::feed(void* self, float** data)
{
    auto* me = static_cast<ResampledSource*>(self);
    *data = me->input_.data();
    // A short or zero count from inner_ tells the converter the input has ended, after which it
    // drains what it holds.
    return static_cast<long>(me->inner_.read(me->input_.data(), k_feed_frames));
}

std::int64_t ResampledSource::read(float* interleaved, std::int64_t frames)
{
    if (state_ == nullptr || frames <= 0) {
        return 0;
    }
    const long got = src_callback_read(static_cast<SRC_STATE*>(state_), ratio_, static_cast<long>(frames), interleaved);
    // A negative return from the converter is folded into 0, so callers see an error as the end of
    // the stream.
    return got > 0 ? got : 0;
}

}  // namespace host
