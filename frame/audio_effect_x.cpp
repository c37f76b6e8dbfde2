/*
 * Extends the base dispatcher to the interface's later opcodes, 25 to 68, and adds further calls
 * to the host. Opcodes handled here become calls to virtual operations after pointer and index
 * checks; unhandled opcodes below effProcessEvents fall through to the base dispatcher, and
 * unsupported ones answer 0. Texts from the host are copied into bounded local buffers before an
 * operation sees them, and key events are packed into a VstKeyCode for the editor.
 */
#include "frame/audio_effect_x.h"

#include "frame/aeff_editor.h"
#include "basic/bounded_text.h"

AudioEffectX::AudioEffectX(audioMasterCallback host, VstInt32 num_programs, VstInt32 num_params)
    : AudioEffect(host, num_programs, num_params)
{
}

// ---------------------------------------------------------------------------
// Dispatcher, opcodes 25..68. User-interface thread, except effProcessEvents (audio).

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents:
        // Events reach processEvents only when the host passed a list.
        return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: {
        if (text == nullptr) {
            // A null text is passed on as null rather than copied, and string2parameter decides
            // what it means.
            return string2parameter(index, nullptr) ? 1 : 0;
        }
        char in[k_host_text_in_size];
        fxbase::copy_text(in, text);
        return string2parameter(index, in) ? 1 : 0;
    }
    case effGetNumProgramCategories:
        return getNumCategories();
    case effGetProgramNameIndexed:
        // The program number is in `index`, its category in `value`.
        if (text == nullptr || !is_program_index(index)) {
            return 0;
        }
        // The category from value goes first, then the program number from index.
        return getProgramNameIndexed(static_cast<VstInt32>(value), index, text, k_program_name_indexed_size) ? 1 : 0;
    case effCopyProgram:
        return is_program_index(index) && copyProgram(index) ? 1 : 0;
    case effConnectInput:
        // value != 0 gives the connected state; the answer is 1 whatever the operation does.
        inputConnected(index, value != 0);
        return 1;
    case effConnectOutput:
        outputConnected(index, value != 0);
        return 1;
    case effGetInputProperties:
        // The host's VstPinProperties is filled in place; a null pointer answers 0 without calling
        // the operation.
        return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetCurrentPosition:
    case effGetDestinationBuffer:
        return 0;  // offline processing is not offered
    case effOfflineNotify:
    case effOfflinePrepare:
    case effOfflineRun:
    case effProcessVarIo:
    case effSetSpeakerArrangement:
    case effSetBypass:
    case effGetErrorText:
    case effSetViewPosition:
    case effHasMidiProgramsChanged:
    case effGetMidiKeyName:
    case effBeginSetProgram:
    case effEndSetProgram:
        return 0;  // not supported
    case effSetBlockSizeAndSampleRate:
        // Both settings arrive in one call, the block size in value and the rate in opt.
        setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt);
        return 1;
    case effGetEffectName:
        return text != nullptr && getEffectName(text, k_effect_name_size) ? 1 : 0;
    case effGetVendorString:
        return text != nullptr && getVendorString(text, k_vendor_string_size) ? 1 : 0;
    case effGetProductString:
        return text != nullptr && getProductString(text, k_product_string_size) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        // All four arguments go to vendorSpecific unchecked, and its answer is passed straight
        // back.
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo: {
        if (text == nullptr) {
            return 0;
        }
        char in[k_host_text_in_size];
        fxbase::copy_text(in, text);
        return canDo(in);
    }
    case effGetTailSize:
        return getTailSize();
    case effIdle:
        return fxIdle();
    case effGetIcon:
        return 0;  // no icon
    case effGetParameterProperties:
        if (ptr == nullptr || !is_param_index(index)) {
            return 0;
        }
        return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effKeysRequired:
        return keysRequired() ? 0 : 1;  // inverted, as 1.0 hosts expect
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor_ == nullptr) {
            return 0;
        }
        // value and opt are narrowed to bytes: a modifier of 3.0f becomes 3, and a key code above
        // 255 keeps only its low byte.
        const VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        // The same key structure goes to onKeyDown or onKeyUp by opcode; 1 tells the host the key
        // was used.
        const bool used = opcode == effEditKeyDown ? editor_->onKeyDown(key) : editor_->onKeyUp(key);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor_ != nullptr && editor_->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetMidiProgramName:
    case effGetMidiProgramCategory:
        return 0;  // no MIDI programs
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram();
    default:
        // Only opcodes 0 to 24 reach the base dispatcher; negative or unknown higher ones answer
        // 0.
        return opcode >= 0 && opcode < effProcessEvents ? AudioEffect::dispatcher(opcode, index, value, ptr, opt) : 0;
    }
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // The category comes from the isSynth flag alone: a synth reports kPlugCategSynth, anything
    // else kPlugCategUnknown.
    return (effect_.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::setBlockSizeAndSampleRate(VstInt32 block_size, float sample_rate)
{
    // The fields are written directly, so overrides of setBlockSize and setSampleRate are not
    // called on this path.
    block_size_ = block_size;
    sample_rate_ = sample_rate;
}

// ---------------------------------------------------------------------------
// Calls to the host.

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter)
{
    // filter goes in value; the host's answer is a pointer carried in the integer result, null
    // without a host.
    return reinterpret_cast<VstTimeInfo*>(call_host(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Only an answer of exactly 1 counts as accepted.
    return call_host(audioMasterProcessEvents, 0, 0, events) == 1;
}

VstInt32 AudioEffectX::getNumAutomatableParameters()
{
    return static_cast<VstInt32>(call_host(audioMasterGetNumAutomatableParameters));
}

VstInt32 AudioEffectX::getParameterQuantization()
{
    return static_cast<VstInt32>(call_host(audioMasterGetParameterQuantization));
}

VstInt32 AudioEffectX::canHostDo(const char* text)
{
    // The callback's ptr is non-const, so the const is cast away to pass the question.
    return static_cast<VstInt32>(call_host(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return call_host(audioMasterSizeWindow, width, height) != 0;
}

const char* AudioEffectX::getDirectory()
{
    // The answer is a pointer carried in the integer result; null without a host.
    return reinterpret_cast<const char*>(call_host(audioMasterGetDirectory));
}

bool AudioEffectX::updateDisplay()
{
    return call_host(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::ioChanged()
{
    return call_host(audioMasterIOChanged) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index)
{
    return call_host(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index)
{
    return call_host(audioMasterEndEdit, index) != 0;
}
