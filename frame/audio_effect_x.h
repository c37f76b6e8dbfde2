#pragma once
// The plug-in side of the VST 2.0 interface, part two: the dispatching of opcodes 25 to
// 68 (the 2.x extensions) and the host calls they brought. Opcodes from 69 up answer 0.

#include "frame/audio_effect.h"

#include <cstddef>

class AudioEffectX : public AudioEffect {
public:
    // Sizes (terminator included) of the host buffers handed to the text operations.
    static constexpr std::size_t k_effect_name_size = 31;  // effGetEffectName
    static constexpr std::size_t k_vendor_string_size = 64;  // effGetVendorString
    static constexpr std::size_t k_product_string_size = 64;  // effGetProductString
    static constexpr std::size_t k_program_name_indexed_size = 64;  // effGetProgramNameIndexed
    // The interface version this layer implements (effGetVstVersion).
    static constexpr VstInt32 k_vst_version = 2200;

    AudioEffectX(audioMasterCallback host, VstInt32 num_programs, VstInt32 num_params);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // ---- operations behind the 2.x opcodes (user-interface thread unless noted)
    // Audio thread, before process. `events` is the host's list as it came; readers check
    // each entry (see for_each_midi_event). Answers 1 when the events were taken.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    // Any index the host sends arrives here unchecked.
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    // `text` is null (the host asks whether texts are understood) or terminated and at
    // most k_host_text_in_size - 1 characters; the index is unchecked.
    virtual bool string2parameter(VstInt32 /*index*/, const char* /*text*/) { return false; }
    virtual VstInt32 getNumCategories() { return 1; }
    // `index` is below numPrograms.
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/,
                                       std::size_t /*size*/)
    {
        return false;
    }
    // `destination` is below numPrograms.
    virtual bool copyProgram(VstInt32 /*destination*/) { return false; }
    virtual void inputConnected(VstInt32 /*index*/, bool /*state*/) {}
    virtual void outputConnected(VstInt32 /*index*/, bool /*state*/) {}
    // `properties` is the host's record (not null); leave it alone when answering false.
    virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual VstPlugCategory getPlugCategory();
    // Stores both without telling anyone (the host follows with effMainsChanged).
    virtual void setBlockSizeAndSampleRate(VstInt32 block_size, float sample_rate);
    virtual bool getEffectName(char* /*name*/, std::size_t /*size*/) { return false; }
    virtual bool getVendorString(char* /*text*/, std::size_t /*size*/) { return false; }
    virtual bool getProductString(char* /*text*/, std::size_t /*size*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32 /*index*/, VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/)
    {
        return 0;
    }
    // `text` is terminated and at most k_host_text_in_size - 1 characters. 1 yes, -1 no, 0 unknown.
    virtual VstInt32 canDo(const char* /*text*/) { return 0; }
    virtual VstInt32 getTailSize() { return 0; }
    virtual VstInt32 fxIdle() { return 0; }
    // `properties` is the host's record (not null), `index` below numParams.
    virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties* /*properties*/)
    {
        return false;
    }
    // Whether the editor wants the host's key presses (the dispatcher answers the inverse).
    virtual bool keysRequired() { return false; }
    virtual VstInt32 getVstVersion() { return k_vst_version; }
    virtual VstInt32 getCurrentMidiProgram() { return -1; }

    // ---- setup
    void wantEvents(VstInt32 filter = 1) { call_host(audioMasterWantMidi, 0, filter); }

    // ---- calls to the host (each answers 0/null/false without a host)
    // The host's transport; `filter` names the VstTimeInfoFlags wanted. Null when the host
    // has none. The record belongs to the host and is valid until the next call. Audio thread.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    // Hands a list of events to the host, which reads it before the next block. Audio thread.
    bool sendVstEventsToHost(VstEvents* events);
    VstInt32 getNumAutomatableParameters();
    VstInt32 getParameterQuantization();
    // 1 yes, -1 no, 0 the host does not know the text.
    VstInt32 canHostDo(const char* text);
    bool sizeWindow(VstInt32 width, VstInt32 height);
    // The host's directory of the plug-in, or null. Owned by the host.
    const char* getDirectory();
    bool updateDisplay();
    bool ioChanged();
    bool beginEdit(VstInt32 index);
    bool endEdit(VstInt32 index);
    // Tells the host that a parameter changed, without setting it here (setParameterAutomated
    // does both).
    void automate_host(VstInt32 index, float value) { call_host(audioMasterAutomate, index, 0, nullptr, value); }
};

// Calls `fn(const VstMidiEvent&)` for each MIDI event of a host list, in order. Skips
// null entries and other event types (every entry spans a whole VstEvent, which a MIDI
// event fills exactly); a negative count counts as none. No allocation: audio thread.
template <typename Fn>
void for_each_midi_event(const VstEvents* events, Fn&& fn)
{
    if (events == nullptr) {
        return;
    }
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = events->events[i];
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        fn(*reinterpret_cast<const VstMidiEvent*>(event));
    }
}
