#pragma once
// Builds one Kestrel plug-in instance for a host: the DSP, the built-in programs, the
// bridges and, when a factory is given and its editor can be built, the editor. The
// library's entry calls it; test plug-ins give it an editor of their own.

#include "contract/gui_interface.h"
#include "frame/vst2_abi.h"

#include <memory>

namespace fxbase {

using EditorFactory = std::unique_ptr<GuiInterface> (*)();

// The instance's record for the host, or null when the host answers no version or
// anything fails (nothing is left behind then).
AEffect* kestrel_entry(audioMasterCallback host, EditorFactory make_editor) noexcept;

}  // namespace fxbase
