#pragma once
// A plug-in instance's state taken into, and restored from, the VST 2.0 exchange files:
// the plug-in's chunk when it gives one, else the parameter values of its programs.
// Platform-free.

#include "tools/render/state_file.h"
#include "tools/render/vst2_host.h"

#include <string>

namespace host {

// The bank with the current program, or the current program alone.
StateFile capture_state(Vst2Host& host, StateKind kind);

// Puts `state` into the instance: a bank with its current program, a program file into
// the current program. Answers 0, or -1 with `error` saying why (a file made for another
// plug-in or another layout, or one the plug-in refused).
int restore_state(Vst2Host& host, const StateFile& state, std::string& error);

}  // namespace host
