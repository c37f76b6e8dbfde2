#pragma once
// A bare host for tests that call a plug-in straight through its AEffect record: the
// callback answers from any thread, allocates nothing and keeps only atomics, so what a
// test measures (allocations, races) belongs to the plug-in alone. The audio thread
// publishes the transport before each block; the plug-in reads it back through
// audioMasterGetTime on that thread.

#include "frame/vst2_abi.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace abi_test {

class BareHost {
public:
    // Makes one instance through the library's entry and prepares it as a host does:
    // rate and block size, then resumed. Null when the entry refused.
    AEffect* open(VstPluginEntryProc entry, double rate, VstInt32 block)
    {
        rate_ = rate;
        block_ = block;
        current() = this;
        effect_ = entry(&callback);
        current() = nullptr;
        if (effect_ == nullptr || effect_->magic != k_effect_magic) {
            effect_ = nullptr;
            return nullptr;
        }
        effect_->user = this;
        dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        dispatch(effSetBlockSize, 0, block);
        dispatch(effMainsChanged, 0, 1);
        return effect_;
    }

    ~BareHost() { close(); }

    void close()
    {
        if (effect_ != nullptr) {
            dispatch(effMainsChanged, 0, 0);
            dispatch(effClose);
            effect_ = nullptr;
        }
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    // Audio thread: the transport for the next block, then the block.
    void process(float** inputs, float** outputs, VstInt32 frames, double tempo)
    {
        time_.samplePos = position_;
        time_.sampleRate = rate_;
        time_.tempo = tempo;
        time_.ppqPos = position_ / rate_ * tempo / 60.0;
        time_.timeSigNumerator = 4;
        time_.timeSigDenominator = 4;
        time_.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
        effect_->processReplacing(effect_, inputs, outputs, frames);
        position_ += frames;
    }

    long automations() const { return automations_.load(std::memory_order_relaxed); }

private:
    // The instance being made has no record yet when it first calls back.
    static BareHost*& current()
    {
        static thread_local BareHost* host = nullptr;
        return host;
    }

    static VstIntPtr KESTREL_VST_CALL callback(AEffect* effect, VstInt32 opcode, VstInt32 /*index*/,
                                               VstIntPtr /*value*/, void* ptr, float /*opt*/)
    {
        BareHost* self = effect != nullptr && effect->user != nullptr ? static_cast<BareHost*>(effect->user)
                                                                      : current();
        switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterAutomate:
            if (self != nullptr) {
                self->automations_.fetch_add(1, std::memory_order_relaxed);
            }
            return 0;
        case audioMasterGetTime:
            return self != nullptr ? reinterpret_cast<VstIntPtr>(&self->time_) : 0;
        case audioMasterGetSampleRate:
            return self != nullptr ? static_cast<VstIntPtr>(self->rate_) : 0;
        case audioMasterGetBlockSize:
            return self != nullptr ? self->block_ : 0;
        case audioMasterWantMidi:
        case audioMasterProcessEvents:
        case audioMasterUpdateDisplay:
        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;
        case audioMasterGetVendorString:
        case audioMasterGetProductString:
            if (ptr != nullptr) {
                std::strcpy(static_cast<char*>(ptr), "Tests");
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    }

    AEffect* effect_ = nullptr;
    double rate_ = 48000.0;
    VstInt32 block_ = 512;
    double position_ = 0.0;  // audio thread
    VstTimeInfo time_{};  // written by the audio thread before each block, read by it
    std::atomic<long> automations_{0};
};

// A VstEvents list with room for N events, filled with short MIDI messages.
template <int N>
struct MidiList {
    VstInt32 numEvents = 0;
    VstIntPtr reserved = 0;
    VstEvent* events[N] = {};
    VstMidiEvent storage[N] = {};

    void clear() { numEvents = 0; }

    // Answers false when full.
    bool add(VstInt32 offset, unsigned char status, unsigned char data1, unsigned char data2)
    {
        if (numEvents >= N) {
            return false;
        }
        VstMidiEvent& m = storage[numEvents];
        m = VstMidiEvent{};
        m.type = kVstMidiType;
        m.byteSize = sizeof(VstMidiEvent);
        m.deltaFrames = offset;
        m.midiData[0] = static_cast<char>(status);
        m.midiData[1] = static_cast<char>(data1);
        m.midiData[2] = static_cast<char>(data2);
        events[numEvents] = reinterpret_cast<VstEvent*>(&m);
        ++numEvents;
        return true;
    }

    VstEvents* list() { return reinterpret_cast<VstEvents*>(this); }
};

}  // namespace abi_test
