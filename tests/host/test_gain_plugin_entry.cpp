// The entry of the test plug-in library, exported as a VST 2.x host expects it.
#include "tests/host/test_gain_effect.h"

#include <new>

extern "C" AEffect* KESTREL_VST_CALL VSTPluginMain(audioMasterCallback host)
{
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    auto* effect = new (std::nothrow) TestGainEffect(host);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// The historical name of the entry. A C++ program may not define `main` with another
// signature, so the symbol is named at the assembler level.
extern "C" AEffect* KESTREL_VST_CALL test_gain_main(audioMasterCallback host) __asm__("main");
extern "C" AEffect* KESTREL_VST_CALL test_gain_main(audioMasterCallback host)
{
    return VSTPluginMain(host);
}
