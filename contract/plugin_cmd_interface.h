#pragma once
// The one entry through which the DSP, the editor and MIDI change parameters and apply
// programs: every change is arbitrated by source priority, stored in the current host
// program, set on the DSP's parameter and shown by the editor. Implemented by the plug-in
// object. Indices are internal parameter indices; values are normalized (0..1).

#include <cstdint>

namespace fxbase {

class ProgramSlot;

class PluginCmdInterface {
public:
    virtual ~PluginCmdInterface() = default;

    // Whether a source of `priority` may write parameter `index` now. Any thread.
    virtual bool can_set_param(int index, std::int32_t priority) = 0;
    // Claims the parameter for `priority` now; true when granted. Any thread.
    virtual bool claim_param(int index, std::int32_t priority) = 0;
    // Gives the parameter up when `priority` holds it. Any thread.
    virtual void release_param(int index, std::int32_t priority) = 0;
    // Claims, sets the DSP's parameter, marks it for the current program and queues the
    // change for the editor (which hears of it on its own thread, at its idle). Answers
    // false (changing nothing) when the claim is refused. Any thread; never allocates.
    virtual bool set_param_from(int index, float value, std::int32_t priority) = 0;
    // set_param_from, then, when taken, MIDI feedback and host automation with a display
    // refresh. Editor thread.
    virtual bool set_param_and_automate(int index, float value, std::int32_t priority) = 0;
    // Copies `program` into the current host program and applies it to the DSP; then, per
    // parameter it can claim for `priority`: tells the editor, sends host automation when
    // `automate`, releases it when `release`. Ends with a host display refresh. User-
    // interface thread.
    virtual void apply_program(const ProgramSlot& program, std::int32_t priority, bool release, bool automate) = 0;
};

}  // namespace fxbase
