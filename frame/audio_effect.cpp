/*
 * Fills the VST 2.0 effect record the host calls through, and routes those calls to the instance's
 * virtual operations. Each static entry point recovers the instance from the record, checks its
 * arguments, and catches every exception so none reaches the host. The dispatcher turns the first
 * 25 opcodes into operation calls after checking pointers and indices; editor opcodes go to
 * editor_, which the instance owns and deletes. The default operations do nothing or answer empty,
 * and host calls go through call_host, which answers 0 when there is no host.
 */
#include "frame/audio_effect.h"

#include "frame/aeff_editor.h"
#include "basic/bounded_text.h"

#include <cstdint>
#include <cstring>

namespace {

// Whether a pointer-sized value from the host survives the trip into a 32-bit count.
bool fits_int32(VstIntPtr value)
{
    // A 64-bit value such as 4294967296 lies outside the 32-bit range and is refused; where both
    // types are 32 bits wide, every value fits.
    if constexpr (sizeof(VstIntPtr) > sizeof(VstInt32)) {
        return value >= INT32_MIN && value <= INT32_MAX;
    } else {
        return true;
    }
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 num_programs, VstInt32 num_params)
    : host_(host)
{
    // Zeroing first leaves every field not set below, flags and initialDelay included, at 0.
    std::memset(&effect_, 0, sizeof(effect_));
    effect_.magic = k_effect_magic;
    effect_.dispatcher = &AudioEffect::dispatch_entry;
    effect_.process = &AudioEffect::process_entry;
    effect_.setParameter = &AudioEffect::set_parameter_entry;
    effect_.getParameter = &AudioEffect::get_parameter_entry;
    effect_.processReplacing = &AudioEffect::process_replacing_entry;
    // Negative counts become 0, so is_param_index and is_program_index then refuse every index.
    effect_.numPrograms = num_programs > 0 ? num_programs : 0;
    effect_.numParams = num_params > 0 ? num_params : 0;
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    // from_aeffect reads the instance back from object once the magic value matches.
    effect_.object = this;
    effect_.uniqueID = vst_four_cc('N', 'o', 'E', 'f');
    effect_.version = 1;
}

AudioEffect::~AudioEffect()
{
    delete editor_;
}

AudioEffect* AudioEffect::from_aeffect(AEffect* effect)
{
    // A record without the magic value, a zeroed one included, gives null, and each entry point
    // then answers 0 or does nothing.
    if (effect == nullptr || effect->magic != k_effect_magic) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(effect->object);
}

// ---------------------------------------------------------------------------
// Entry points. Any thread the host chooses; no locks, no allocation of our own.

VstIntPtr AudioEffect::dispatch_entry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt)
{
    AudioEffect* self = from_aeffect(effect);
    if (self == nullptr) {
        return 0;
    }
    // An exception thrown by an override becomes an answer of 0.
    try {
        return self->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void AudioEffect::process_entry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect* self = from_aeffect(effect);
    // With no output buffers or no frames there is nothing to write, so process is not called.
    if (self == nullptr || outputs == nullptr || frames <= 0) {
        return;
    }
    try {
        self->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffect::process_replacing_entry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
    AudioEffect* self = from_aeffect(effect);
    if (self == nullptr || outputs == nullptr || frames <= 0) {
        return;
    }
    try {
        self->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffect::set_parameter_entry(AEffect* effect, VstInt32 index, float value)
{
    AudioEffect* self = from_aeffect(effect);
    // Out-of-range indices never reach the overrides; a set is dropped and a get answers 0.0.
    if (self == nullptr || !self->is_param_index(index)) {
        return;
    }
    try {
        self->setParameter(index, value);
    } catch (...) {
    }
}

float AudioEffect::get_parameter_entry(AEffect* effect, VstInt32 index)
{
    AudioEffect* self = from_aeffect(effect);
    if (self == nullptr || !self->is_param_index(index)) {
        return 0.0f;
    }
    try {
        return self->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Dispatcher, opcodes 0..24. User-interface thread; may allocate, never blocks on audio.

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        // The host forgets the record with this call; the instance goes with it.
        close();
        // Nothing after delete this reads a member; the answer 1 is a constant.
        delete this;
        return 1;
    case effSetProgram:
        // The range check runs on the pointer-sized value before the cast, so a large 64-bit
        // number cannot wrap into a valid program.
        if (is_program_index(value)) {
            setProgram(static_cast<VstInt32>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName: {
        if (text == nullptr) {
            return 0;
        }
        // The host's text is copied into a local buffer of k_host_text_in_size bytes, so
        // setProgramName sees terminated text however long the host's string was.
        char name[k_host_text_in_size];
        fxbase::copy_text(name, text);
        setProgramName(name);
        return 0;
    }
    case effGetProgramName:
        if (text != nullptr) {
            getProgramName(text, k_program_name_size);
        }
        return 0;
    case effGetParamLabel:
        if (text != nullptr && is_param_index(index)) {
            getParameterLabel(index, text, k_param_text_size);
        }
        return 0;
    case effGetParamDisplay:
        if (text != nullptr && is_param_index(index)) {
            getParameterDisplay(index, text, k_param_text_size);
        }
        return 0;
    case effGetParamName:
        if (text != nullptr && is_param_index(index)) {
            getParameterName(index, text, k_param_text_size);
        }
        return 0;
    case effGetVu:
        // The level is scaled to an integer: 0.5 gives 16383, the fraction dropped by the cast.
        return static_cast<VstIntPtr>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        // Zero suspends processing; any other value resumes it.
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect:
        // getRect fills the ERect pointer the host passed; the answer is 1 only when the editor
        // knows its size.
        if (editor_ != nullptr && ptr != nullptr) {
            return editor_->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        }
        return 0;
    case effEditOpen:
        // Without an editor the && stops before open, and the host sees 0.
        return editor_ != nullptr && editor_->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor_ != nullptr) {
            editor_->close();
        }
        return 0;
    case effEditIdle:
        if (editor_ != nullptr) {
            editor_->idle();
        }
        return 0;
    case effEditDraw:
    case effEditMouse:
    case effEditKey:
    case effEditTop:
    case effEditSleep:
        return 0;  // Macintosh-only editor calls of the 1.0 interface
    case effIdentify:
        return k_effect_identify;
    case effGetChunk:
        // A non-zero index is passed on as is_preset; the answer is the byte count getChunk
        // reports.
        return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // value carries the chunk's byte count; a negative count or one beyond INT32_MAX is
        // refused before the narrowing cast.
        if (ptr == nullptr || value < 0 || !fits_int32(value)) {
            return 0;
        }
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void AudioEffect::process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sample_frames*/) {}

void AudioEffect::processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sample_frames*/) {}

void AudioEffect::setParameter(VstInt32 /*index*/, float /*value*/) {}

float AudioEffect::getParameter(VstInt32 /*index*/)
{
    return 0.0f;
}

void AudioEffect::setProgramName(const char* /*name*/) {}

void AudioEffect::getProgramName(char* name, std::size_t size)
{
    fxbase::copy_text(name, size, "");
}

void AudioEffect::getParameterLabel(VstInt32 /*index*/, char* label, std::size_t size)
{
    fxbase::copy_text(label, size, "");
}

void AudioEffect::getParameterDisplay(VstInt32 /*index*/, char* text, std::size_t size)
{
    fxbase::copy_text(text, size, "");
}

void AudioEffect::getParameterName(VstInt32 /*index*/, char* text, std::size_t size)
{
    fxbase::copy_text(text, size, "");
}

VstInt32 AudioEffect::getChunk(void** /*data*/, bool /*is_preset*/)
{
    return 0;
}

VstInt32 AudioEffect::setChunk(void* /*data*/, VstInt32 /*size*/, bool /*is_preset*/)
{
    return 0;
}

void AudioEffect::setEditor(AEffEditor* editor)
{
    // Passing the current editor again keeps it rather than deleting the object that stays stored.
    if (editor != editor_) {
        delete editor_;
        editor_ = editor;
    }
    // The flag follows whatever editor_ ends up holding, so setEditor(nullptr) deletes the editor
    // and clears the flag.
    set_flag(effFlagsHasEditor, editor_ != nullptr);
}

void AudioEffect::set_flag(VstInt32 flag, bool state)
{
    if (state) {
        effect_.flags |= flag;
    } else {
        effect_.flags &= ~flag;
    }
}

// ---------------------------------------------------------------------------
// Calls to the host.

VstIntPtr AudioEffect::call_host(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Every host call passes this instance's record as the first argument.
    return host_ != nullptr ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion()
{
    return static_cast<VstInt32>(call_host(audioMasterVersion));
}

VstInt32 AudioEffect::getCurrentUniqueId()
{
    return static_cast<VstInt32>(call_host(audioMasterCurrentId));
}

void AudioEffect::masterIdle()
{
    call_host(audioMasterIdle);
}

bool AudioEffect::isInputConnected(VstInt32 input)
{
    // The host check comes first because call_host answers 0 without a host, which would otherwise
    // read as connected.
    return host_ != nullptr && call_host(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(VstInt32 output)
{
    return host_ != nullptr && call_host(audioMasterPinConnected, output, 1) == 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The instance takes the value before the host hears of it; the value travels to the host in
    // opt.
    setParameter(index, value);
    call_host(audioMasterAutomate, index, 0, nullptr, value);
}
