#pragma once
// Another source's samples at another rate, converted with libsamplerate (band-limited
// sinc interpolation). Native tools only.

#include "tools/render/render_engine.h"

#include <string>
#include <vector>

namespace host {

class ResampledSource : public SampleSource {
public:
    // Reads `inner` at `from_rate` and answers it at `to_rate`.
    ResampledSource(SampleSource& inner, double from_rate, double to_rate);
    ~ResampledSource() override;
    ResampledSource(const ResampledSource&) = delete;
    ResampledSource& operator=(const ResampledSource&) = delete;

    // Answers 0, or -1 with `error` set when the converter cannot start.
    int open(std::string& error);
    int channels() const override { return inner_.channels(); }
    // The inner length at the new rate, or -1 when the inner length is unknown.
    std::int64_t total_frames() const override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    static long feed(void* self, float** data);

    SampleSource& inner_;
    double ratio_;
    void* state_ = nullptr;
    std::vector<float> input_;
};

}  // namespace host
