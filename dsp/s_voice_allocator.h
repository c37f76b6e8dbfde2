#pragma once
// Voice allocation for the MIDI-driven comb voices: the allocator holds the voice
// table, the algorithm picks a free voice. Audio thread only.

#include <array>

// What the allocator may ask of a voice.
class SVoiceEvalInterface {
public:
    virtual ~SVoiceEvalInterface() = default;
    virtual bool is_active() const = 0;
    virtual bool is_gate_open() const = 0;
    // 0 when inactive, else the envelope's current value.
    virtual float get_level() const = 0;
};

class SVoiceAllocator;

class SVoiceAllocAlgoInterface {
public:
    virtual ~SVoiceAllocAlgoInterface() = default;
    // Index of the voice to use, or -1 when none may be used.
    virtual int choose(const SVoiceAllocator& alloc) = 0;
};


class SVoiceAllocator {
public:
    static constexpr int k_capacity = 10;

    void set_voice(int index, SVoiceEvalInterface* voice) { voices_[index] = voice; }
    void set_algo(SVoiceAllocAlgoInterface* algo) { algo_ = algo; }

    // Number of voices taking part (1..k_capacity).
    void set_nbr_active(int n) { nbr_active_ = (n < 1) ? 1 : (n > k_capacity ? k_capacity : n); }
    int get_nbr_active() const { return nbr_active_; }
    const SVoiceEvalInterface& use_voice(int index) const { return *voices_[index]; }

    int allocate() { return algo_ != nullptr ? algo_->choose(*this) : -1; }

private:
    std::array<SVoiceEvalInterface*, k_capacity> voices_{};
    int nbr_active_ = k_capacity;
    SVoiceAllocAlgoInterface* algo_ = nullptr;
};

// The first inactive voice from the last chosen one on, wrapping around; no stealing.
class SVoiceAllocAlgoSimple final : public SVoiceAllocAlgoInterface {
public:
    int choose(const SVoiceAllocator& alloc) override
    {
        const int n = alloc.get_nbr_active();
        const int start = last_ % n;
        for (int k = 0; k < n; ++k) {
            const int index = (start + k) % n;
            if (!alloc.use_voice(index).is_active()) {
                last_ = index;
                return index;
            }
        }
        return -1;
    }

private:
    int last_ = 0;
};
