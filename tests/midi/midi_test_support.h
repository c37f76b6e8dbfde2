#pragma once
// Fakes for the MIDI tests: a DSP with named parameters, a plug-in command sink, a
// receiver and an output device that log what they get.

#include "tests/support/null_dsp.h"
#include "contract/midi_receiver_interface.h"
#include "contract/plugin_cmd_interface.h"
#include "midi/midi_in_chn.h"
#include "midi/midi_out.h"
#include "param/param_percent.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// A per-user key root of the running test, so that no test touches the product's options.
inline std::string test_key_root()
{
    // Reads the name of the current gtest test, so this must be called from inside a test body,
    // where current_test_info is set. Two tests always get different roots.
    return std::string("Tessarine-Tests-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The format attribute lets the compiler check each call's arguments against the format string.
inline std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string fmt(const char* format, ...)
{
    // vsnprintf cuts longer output to 255 characters and always terminates the buffer, so every
    // line fits.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Every handler appends one line and returns 1. Floats are printed with fixed precision, so logs
// compare as exact strings.
class LogReceiver : public fxbase::MidiReceiverInterface {
public:
    int set_time_stamp(long offset) override { return add(fmt("time %ld", offset)); }
    int note_on(int chn, int note, float pitch, float glide, float velocity, unsigned char flag) override
    {
        return add(fmt("on %d %d %.4f %.1f %.6f %d", chn, note, pitch, glide, velocity, flag));
    }
    int note_off(int chn, int note, float velocity) override { return add(fmt("off %d %d %.6f", chn, note, velocity)); }
    int note_pressure(int chn, int note, float level) override
    {
        return add(fmt("pressure %d %d %.6f", chn, note, level));
    }
    int pitch_bend(int chn, float semitones) override { return add(fmt("bend %d %.6f", chn, semitones)); }
    int program_change(int chn, int program) override { return add(fmt("program %d %d", chn, program)); }
    int rpn_change(int chn, int number, int value) override { return add(fmt("rpn %d %d %d", chn, number, value)); }
    int nrpn_change(int chn, int number, int value) override { return add(fmt("nrpn %d %d %d", chn, number, value)); }
    int channel_message(int chn, int kind, int d1, int d2) override
    {
        // Channel messages reach the log only when with_channel_messages is set, which keeps
        // note-only logs short. 1 is returned either way.
        return with_channel_messages ? add(fmt("msg %d %X %d %d", chn, kind, d1, d2)) : 1;
    }

    std::vector<std::string> log;
    bool with_channel_messages = false;

private:
    int add(const std::string& line)
    {
        log.push_back(line);
        return 1;
    }
};

// An input that logs its controller events instead of looking them up.
class LogInput : public fxbase::MidiInCcMixin {
public:
    int open() override { return 0; }
    int close() override { return 0; }
    // Keeps the key and value as they arrive, so the test sees the input's decoding rather than a
    // map lookup.
    void on_controller(std::int32_t key, int value14) override { events.push_back({key, value14}); }
    std::vector<std::pair<std::int32_t, int>> events;
};

// An output that logs its packets; refuses after `room` packets when room >= 0.
class LogOutput : public fxbase::MidiOut4BPacketMixin {
public:
    int open() override { return 0; }
    int close() override { return 0; }
    // A room of -1 means no limit. A positive room counts down with each accepted packet, and at 0
    // every send returns 0 and logs nothing. Example: room 2 accepts two packets and refuses the
    // third.
    int send(int b0, int b1, int b2, int b3) override
    {
        if (room == 0) {
            return 0;
        }
        if (room > 0) {
            --room;
        }
        // The first byte is written in hex and the other three in decimal.
        packets.push_back(fmt("%02X %d %d %d", b0, b1, b2, b3));
        return 1;
    }
    std::vector<std::string> packets;
    int room = -1;
};

class ParamDsp : public NullDsp {
public:
    // Each parameter starts at real value 0 with automation level 0 and is named "Param <index>".
    // That name is what the settings file writes as the comment after a binding.
    explicit ParamDsp(int nbr_param)
    {
        for (int i = 0; i < nbr_param; ++i) {
            auto p = std::make_unique<fxbase::ParamPercent>();
            p->init_param(0.0, 0, "Param " + std::to_string(i));
            params_.push_back(std::move(p));
        }
    }
    int get_nbr_param() const override { return static_cast<int>(params_.size()); }
    fxbase::NormalizedParamInterface* use_param(int index) override
    {
        // An index outside the list gives nullptr instead of touching the vector.
        return index >= 0 && index < get_nbr_param() ? params_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    void set_lfo_phase(int item, float value) override { log.push_back(fmt("lfo %d %.6f", item, value)); }

    std::vector<std::string> log;

private:
    std::vector<std::unique_ptr<fxbase::ParamPercent>> params_;
};

class LogCmd : public fxbase::PluginCmdInterface {
public:
    // Grants every test and claim, so the priority rules never block a write made through this
    // sink.
    bool can_set_param(int, std::int32_t) override { return true; }
    bool claim_param(int, std::int32_t) override { return true; }
    void release_param(int, std::int32_t) override {}
    bool set_param_from(int index, float value, std::int32_t priority) override
    {
        log.push_back(fmt("set %d %.6f %d", index, value, priority));
        return true;
    }
    bool set_param_and_automate(int index, float value, std::int32_t priority) override
    {
        // Logs the same line as a plain write, so a log cannot tell an automated write from a
        // plain one.
        return set_param_from(index, value, priority);
    }
    void apply_program(const fxbase::ProgramSlot&, std::int32_t, bool, bool) override {}

    std::vector<std::string> log;
};

}  // namespace test_support
