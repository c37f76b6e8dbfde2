#pragma once
// The base of an editor that a VST 2.0 host opens in its own window. The effect owns
// it (AudioEffect::setEditor) and forwards the dispatcher's editor opcodes to it; all of
// them arrive on the host's user-interface thread.

#include "frame/vst2_abi.h"

class AudioEffect;

// A key press as effEditKeyDown/effEditKeyUp deliver it: index = character,
// value = virtual key code, option = modifier bits.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect_(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Points *rect at the editor's size, owned by the editor. Answers true when known.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // Opens the editor inside the host's window (HWND on Windows). Answers true on success.
    virtual bool open(void* parent_window)
    {
        system_window_ = parent_window;
        return false;
    }
    virtual void close() { system_window_ = nullptr; }
    virtual void idle() {}
    // Answer true when the key was used.
    virtual bool onKeyDown(const VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(const VstKeyCode& /*key*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

    AudioEffect* get_effect() const { return effect_; }
    void* get_system_window() const { return system_window_; }

protected:
    AudioEffect* effect_;
    void* system_window_ = nullptr;
};
