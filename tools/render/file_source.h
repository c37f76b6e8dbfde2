#pragma once
// An audio file as the render's sample source, counting what it delivers: the frames
// actually read (a damaged file holds fewer than its header says) and the samples that
// are not finite numbers. Native tools only.

#include "tools/render/audio_file.h"
#include "tools/render/render_engine.h"

namespace host {

class FileSource : public SampleSource {
public:
    explicit FileSource(AudioFileReader& reader) : reader_(reader) {}
    int channels() const override { return reader_.channels(); }
    // As the file's header says.
    std::int64_t total_frames() const override { return reader_.frames(); }
    std::int64_t read(float* interleaved, std::int64_t frames) override;

    std::int64_t frames_read() const { return frames_read_; }
    std::int64_t non_finite() const { return non_finite_; }

private:
    AudioFileReader& reader_;
    std::int64_t frames_read_ = 0;
    std::int64_t non_finite_ = 0;
};

}  // namespace host
