/*
 * A stereo gain effect built on AudioEffectX, for loading through the plug-in binary interface in
 * host tests. Parameter values live in two places: the atomics in values_, which the audio path
 * reads, and the float array of the current entry of programs_, which getChunk writes out.
 * setParameter updates both, setProgram copies a program into the atomics, and setChunk loads
 * programs_ and then calls setProgram so the atomics follow. run applies gain and polarity per
 * block and records the host tempo. processEvents counts note-ons, and vendorSpecific reports that
 * count and the tempo.
 */
#pragma once
// A small stereo gain effect built on the host interface layer, made into a plug-in
// library of its own (test_gain_plugin) so that the host and the layer can be tested
// through the binary interface before the real plug-in exists.
//
// Parameters: 0 "Gain" (-48 to +12 dB, typed as a number of dB), 1 "Polarity" ("normal"
// or "invert"). Programs: 0 "Unity" (0 dB, normal), 1 "Quiet Invert" (-24 dB, invert).
// Chunks: "TGBK" + count + programs (bank), "TGPR" + one program, each program 24 name
// bytes and two floats. effVendorSpecific with index 'tmpo' answers the last host tempo
// seen in process, times 100; with 'note' the note-ons received inside their block.

#include "frame/audio_effect_x.h"
#include "basic/bounded_text.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

class TestGainEffect : public AudioEffectX {
public:
    static constexpr VstInt32 k_num_programs = 2;
    static constexpr VstInt32 k_num_params = 2;
    // Fixed size of a program name, both in memory and in each chunk record, terminating NUL
    // included.
    static constexpr std::size_t k_name_bytes = 24;

    // setProgram(0) at the end is needed because values_ starts at zero, which would mean -48 dB
    // and normal polarity until a program is chosen.
    explicit TestGainEffect(audioMasterCallback host) : AudioEffectX(host, k_num_programs, k_num_params)
    {
        setUniqueID(vst_four_cc('T', 'g', 'a', 'n'));
        setNumInputs(2);
        setNumOutputs(2);
        canProcessReplacing(true);
        // Normalised 0.8 is -48 + 60 * 0.8 = 0 dB, and 0.4 is -24 dB, the values the programs'
        // descriptions give.
        programs_[0] = {"Unity", {0.8f, 0.0f}};
        programs_[1] = {"Quiet Invert", {0.4f, 1.0f}};
        setProgram(0);
    }

    // Maps 0..1 linearly onto -48..+12 dB and then to amplitude; for example v = 0.4 gives -24 dB,
    // 10^(-1.2), about 0.063.
    static float gain_of(float v) { return std::pow(10.0f, (-48.0f + 60.0f * v) / 20.0f); }

    // Indexes programs_ directly, so program must be 0 or 1.
    void setProgram(VstInt32 program) override
    {
        cur_program_ = program;
        for (VstInt32 i = 0; i < k_num_params; ++i) {
            values_[i].store(programs_[program].values[i]);
        }
    }
    // Renames only the current program; the name takes effect in later chunks and in program-name
    // queries.
    void setProgramName(const char* name) override { fxbase::copy_text(programs_[cur_program_].name, name); }
    void getProgramName(char* name, std::size_t size) override
    {
        fxbase::copy_text(name, size, programs_[cur_program_].name);
    }
    // The first argument is ignored and index selects the program directly, so index must be 0 or
    // 1.
    bool getProgramNameIndexed(VstInt32, VstInt32 index, char* text, std::size_t size) override
    {
        fxbase::copy_text(text, size, programs_[index].name);
        return true;
    }
    // Overwrites the destination with the current program's name and values; the live values_ are
    // not touched.
    bool copyProgram(VstInt32 destination) override
    {
        programs_[destination] = programs_[cur_program_];
        return true;
    }

    // Writes the audio thread's atomic and the current program's stored value, so a later getChunk
    // or a return to this program keeps the edit.
    void setParameter(VstInt32 index, float value) override
    {
        values_[index].store(value);
        programs_[cur_program_].values[index] = value;
    }
    float getParameter(VstInt32 index) override { return values_[index].load(); }
    void getParameterName(VstInt32 index, char* text, std::size_t size) override
    {
        fxbase::copy_text(text, size, index == 0 ? "Gain" : "Polarity");
    }
    void getParameterLabel(VstInt32 index, char* text, std::size_t size) override
    {
        fxbase::copy_text(text, size, index == 0 ? "dB" : "");
    }
    // Gain is shown in dB with one decimal (0.8 shows "0.0"); polarity switches at 0.5, the same
    // threshold run uses.
    void getParameterDisplay(VstInt32 index, char* text, std::size_t size) override
    {
        char buffer[32];
        if (index == 0) {
            std::snprintf(buffer, sizeof(buffer), "%.1f", -48.0 + 60.0 * values_[0].load());
        } else {
            std::snprintf(buffer, sizeof(buffer), "%s", values_[1].load() >= 0.5f ? "invert" : "normal");
        }
        fxbase::copy_text(text, size, buffer);
    }
    // A null text is answered true, telling the caller that typed text is understood.
    bool string2parameter(VstInt32 index, const char* text) override
    {
        if (text == nullptr) {
            return true;  // texts are understood
        }
        if (index == 0) {
            char* end = nullptr;
            const double db = std::strtod(text, &end);
            // The whole text must parse (so "loud" and "6x" fail) and lie in -48..12 inclusive; a
            // NaN fails the negated range test. For example "-6" is stored as 42 / 60 = 0.7.
            if (end == text || *end != '\0' || !(db >= -48.0 && db <= 12.0)) {
                return false;
            }
            setParameter(0, static_cast<float>((db + 48.0) / 60.0));
            return true;
        }
        if (index == 1) {
            // Case is ignored, so "Invert" is taken.
            if (strcasecmp(text, "normal") == 0) {
                setParameter(1, 0.0f);
            } else if (strcasecmp(text, "invert") == 0) {
                setParameter(1, 1.0f);
            } else {
                return false;
            }
            return true;
        }
        return false;
    }
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override
    {
        // Zeroing first leaves every field not set here at zero.
        std::memset(p, 0, sizeof(*p));
        fxbase::copy_text(p->label, index == 0 ? "Gain" : "Polarity");
        p->flags = index == 0 ? kVstParameterCanRamp : kVstParameterIsSwitch;
        return true;
    }

    bool getInputProperties(VstInt32 index, VstPinProperties* p) override { return pin(index, p); }
    bool getOutputProperties(VstInt32 index, VstPinProperties* p) override { return pin(index, p); }
    bool getEffectName(char* text, std::size_t size) override { return fxbase::copy_text(text, size, "Test Gain") > 0; }
    bool getVendorString(char* text, std::size_t size) override
    {
        return fxbase::copy_text(text, size, "Kestrel Tests") > 0;
    }
    bool getProductString(char* text, std::size_t size) override
    {
        return fxbase::copy_text(text, size, "Test Gain 1.0") > 0;
    }
    VstInt32 getVendorVersion() override { return 0x100; }
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }
    VstInt32 canDo(const char* text) override { return std::strcmp(text, "receiveVstTimeInfo") == 0 ? 1 : 0; }
    // The 'note' answer is a running total, never reset in this class. The tempo is rounded after
    // scaling, so 133.0 answers 13300.
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr, void*, float) override
    {
        if (index == vst_four_cc('n', 'o', 't', 'e')) {
            return note_ons_;
        }
        return index == vst_four_cc('t', 'm', 'p', 'o') ? static_cast<VstIntPtr>(std::lround(tempo_.load() * 100.0))
                                                       : 0;
    }
    VstInt32 processEvents(VstEvents* events) override
    {
        for_each_midi_event(events, [this](const VstMidiEvent& e) {
            // Counts only note-on status bytes with a non-zero velocity (velocity 0 is a note-off)
            // and a delta inside 0..block_size_-1; the status byte is made unsigned before masking
            // so the 0x90 nibble compares correctly.
            if ((static_cast<unsigned char>(e.midiData[0]) & 0xf0) == 0x90 && e.midiData[2] != 0 && e.deltaFrames >= 0
                && e.deltaFrames < block_size_) {
                ++note_ons_;
            }
        });
        return 1;
    }

    // chunk_ is rebuilt on each call and the host gets a pointer into it, so that pointer is valid
    // only until the next getChunk. A preset is 4 + 32 = 36 bytes, a bank 4 + 4 + 2 * 32 = 72
    // bytes; the count is copied in host byte order.
    VstInt32 getChunk(void** data, bool is_preset) override
    {
        chunk_.clear();
        put(is_preset ? "TGPR" : "TGBK", 4);
        if (is_preset) {
            put_program(programs_[cur_program_]);
        } else {
            const std::uint32_t count = k_num_programs;
            put(&count, 4);
            for (const Program& p : programs_) {
                put_program(p);
            }
        }
        *data = chunk_.data();
        return static_cast<VstInt32>(chunk_.size());
    }
    // Every size and tag check comes before any copy, so a refused chunk returns 0 and leaves
    // programs_ and the live values as they were.
    VstInt32 setChunk(void* data, VstInt32 size, bool is_preset) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        const std::size_t n = static_cast<std::size_t>(size);
        if (is_preset) {
            if (n != 4 + k_program_bytes || std::memcmp(bytes, "TGPR", 4) != 0) {
                return 0;
            }
            get_program(bytes + 4, programs_[cur_program_]);
        } else {
            std::uint32_t count = 0;
            // The size is checked before the count is read, so a chunk under 8 bytes is never read
            // past its end.
            if (n < 8 || std::memcmp(bytes, "TGBK", 4) != 0) {
                return 0;
            }
            std::memcpy(&count, bytes + 4, 4);
            // With ||, the product is only reached when count is already 2, so it cannot grow past
            // 8 + 2 * 32 = 72.
            if (count != k_num_programs || n != 8 + count * k_program_bytes) {
                return 0;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                get_program(bytes + 8 + i * k_program_bytes, programs_[i]);
            }
        }
        // Reloads the live values from the possibly changed current program, so playback follows
        // the loaded state.
        setProgram(cur_program_);
        return 1;
    }

    // processReplacing overwrites the outputs, while process adds to what is already in them.
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override { run(inputs, outputs, frames, false); }
    void process(float** inputs, float** outputs, VstInt32 frames) override { run(inputs, outputs, frames, true); }

private:
    // Laid out as in the chunk record: 24 name bytes then two floats, k_program_bytes = 24 + 8 =
    // 32.
    struct Program {
        char name[k_name_bytes];
        float values[k_num_params];
    };
    static constexpr std::size_t k_program_bytes = k_name_bytes + sizeof(float) * k_num_params;

    // Shared by inputs and outputs: only pins 0 and 1 exist, and both are marked stereo.
    bool pin(VstInt32 index, VstPinProperties* p)
    {
        if (index < 0 || index > 1) {
            return false;
        }
        fxbase::copy_text(p->label, index == 0 ? "Left" : "Right");
        p->flags = kVstPinIsActive | kVstPinIsStereo;
        return true;
    }
    void put(const void* data, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        chunk_.insert(chunk_.end(), b, b + n);
    }
    void put_program(const Program& p)
    {
        put(p.name, k_name_bytes);
        put(p.values, sizeof(p.values));
    }
    // Forces the last name byte to NUL, so a chunk whose name fills all 24 bytes still gives a
    // terminated string.
    static void get_program(const unsigned char* bytes, Program& p)
    {
        std::memcpy(p.name, bytes, k_name_bytes);
        p.name[k_name_bytes - 1] = '\0';
        std::memcpy(p.values, bytes + k_name_bytes, sizeof(p.values));
    }
    void run(float** inputs, float** outputs, VstInt32 frames, bool accumulate)
    {
        // The tempo is stored only when the host returns time info with a valid tempo; otherwise
        // tempo_ keeps its last value, 0 before the first one.
        if (const VstTimeInfo* time = getTimeInfo(kVstTempoValid); time != nullptr && (time->flags & kVstTempoValid)) {
            tempo_.store(time->tempo);
        }
        // Computed once per block, so a parameter change takes effect at the next block; program 1
        // gives 0.4 → about 0.063, negated for invert.
        const float gain = gain_of(values_[0].load()) * (values_[1].load() >= 0.5f ? -1.0f : 1.0f);
        // Exactly two channels are processed, matching setNumInputs and setNumOutputs.
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i) {
                const float v = inputs[c][i] * gain;
                outputs[c][i] = accumulate ? outputs[c][i] + v : v;
            }
        }
    }

    Program programs_[k_num_programs] = {};
    // Atomics because the audio path reads them while setParameter and setProgram may write them
    // from other calls.
    std::atomic<float> values_[k_num_params] = {};
    std::atomic<double> tempo_{0.0};
    int note_ons_ = 0;
    // Owns the bytes whose address getChunk hands to the host.
    std::vector<unsigned char> chunk_;
};
