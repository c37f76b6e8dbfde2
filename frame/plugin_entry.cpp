// The plug-in library's entry: one call per instance, from the host that loads it.
#include "frame/kestrel_instance.h"

// No product editor yet: hosts show their own controls for the parameters.
extern "C" AEffect* KESTREL_VST_CALL VSTPluginMain(audioMasterCallback host)
{
    return fxbase::kestrel_entry(host, nullptr);
}

// The entry's historical name, which every VST 2.x host looks for. A C++ program may not
// define a function `main` of this type, so the symbol is named for the linker directly.
extern "C" AEffect* KESTREL_VST_CALL kestrel_main(audioMasterCallback host) __asm__("main");
extern "C" AEffect* KESTREL_VST_CALL kestrel_main(audioMasterCallback host)
{
    return VSTPluginMain(host);
}
