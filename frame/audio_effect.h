#pragma once
// The plug-in side of the VST 2.0 interface, part one: the effect record of one
// instance, the entry points the host calls through it, and the dispatching of the
// interface's first 25 opcodes to virtual operations. AudioEffectX adds the rest.
//
// Thread of each call, as hosts make them: process/processReplacing on the audio
// thread; setParameter/getParameter on any thread; dispatcher opcodes on the
// user-interface thread, except effProcessEvents (audio thread, before process).

#include "frame/vst2_abi.h"

#include <cstddef>

class AEffEditor;

class AudioEffect {
public:
    // Sizes (terminator included) of the host buffers the dispatcher hands to the text
    // operations below; implementations copy with fxbase::copy_text(text, size, ...).
    static constexpr std::size_t k_program_name_size = 23;  // effGetProgramName
    static constexpr std::size_t k_param_text_size = 23;  // effGetParamLabel/Display/Name
    // Texts the host hands in are read no further than this.
    static constexpr std::size_t k_host_text_in_size = 256;

    // `host` may be null (then every host call answers 0). The record is ready for the
    // host when the constructor returns; the derived class finishes its flags and pins.
    AudioEffect(audioMasterCallback host, VstInt32 num_programs, VstInt32 num_params);
    // Deletes the editor.
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record handed to the host; lives as long as this object.
    AEffect* getAeffect() { return &effect_; }
    // The instance behind a record, or null when `effect` is null or not one of ours.
    static AudioEffect* from_aeffect(AEffect* effect);

    // ---- called by the host (through the record)
    // Generic dispatching: one case per opcode, answers 0 for unknown opcodes.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // Audio thread: accumulate into / overwrite the outputs.
    virtual void process(float** inputs, float** outputs, VstInt32 sample_frames);
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sample_frames);
    // Any thread; index already checked against numParams.
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);

    // ---- operations behind the dispatcher (user-interface thread unless noted)
    virtual void open() {}
    // Called on effClose, just before the instance deletes itself.
    virtual void close() {}
    // Program numbers reaching these are below numPrograms and not negative.
    virtual void setProgram(VstInt32 program) { cur_program_ = program; }
    virtual VstInt32 getProgram() { return cur_program_; }
    // `name` is terminated and at most k_host_text_in_size - 1 characters long.
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name, std::size_t size);
    // Parameter texts, for indices below numParams only.
    virtual void getParameterLabel(VstInt32 index, char* label, std::size_t size);
    virtual void getParameterDisplay(VstInt32 index, char* text, std::size_t size);
    virtual void getParameterName(VstInt32 index, char* text, std::size_t size);
    virtual float getVu() { return 0.0f; }
    virtual void setSampleRate(float sample_rate) { sample_rate_ = sample_rate; }
    virtual void setBlockSize(VstInt32 block_size) { block_size_ = block_size; }
    virtual void suspend() {}
    virtual void resume() {}
    // Points *data at a buffer the effect keeps until the next call; answers its size.
    virtual VstInt32 getChunk(void** data, bool is_preset);
    // Reads `size` bytes at `data`; answers non-zero on success.
    virtual VstInt32 setChunk(void* data, VstInt32 size, bool is_preset);

    // ---- setup of the record (construction time)
    void setUniqueID(VstInt32 id) { effect_.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { effect_.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { effect_.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) { effect_.initialDelay = delay; }
    void canProcessReplacing(bool state) { set_flag(effFlagsCanReplacing, state); }
    void canMono(bool state) { set_flag(effFlagsCanMono, state); }
    void hasVu(bool state) { set_flag(effFlagsHasVu, state); }
    void hasClip(bool state) { set_flag(effFlagsHasClip, state); }
    void programsAreChunks(bool state) { set_flag(effFlagsProgramChunks, state); }
    void isSynth(bool state) { set_flag(effFlagsIsSynth, state); }
    // Takes ownership (deletes the previous one) and sets the editor flag accordingly.
    void setEditor(AEffEditor* editor);

    // ---- state
    AEffEditor* getEditor() const { return editor_; }
    float getSampleRate() const { return sample_rate_; }
    VstInt32 getBlockSize() const { return block_size_; }
    VstInt32 getNumPrograms() const { return effect_.numPrograms; }
    VstInt32 getNumParams() const { return effect_.numParams; }
    audioMasterCallback getMasterCallback() const { return host_; }

    // ---- calls to the host (each answers 0 without a host)
    // The host's interface version (audioMasterVersion); 0 means no VST 2.x host.
    VstInt32 getMasterVersion();
    VstInt32 getCurrentUniqueId();
    void masterIdle();
    // The host answers 0 for a connected pin; these turn that round.
    bool isInputConnected(VstInt32 input);
    bool isOutputConnected(VstInt32 output);
    // Sets the parameter and tells the host, which records it as automation.
    virtual void setParameterAutomated(VstInt32 index, float value);

protected:
    VstIntPtr call_host(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f);
    void set_flag(VstInt32 flag, bool state);
    bool is_param_index(VstInt32 index) const { return index >= 0 && index < effect_.numParams; }
    bool is_program_index(VstIntPtr index) const { return index >= 0 && index < effect_.numPrograms; }

    audioMasterCallback host_;
    AEffEditor* editor_ = nullptr;
    float sample_rate_ = 44100.0f;
    VstInt32 block_size_ = 1024;
    VstInt32 cur_program_ = 0;
    AEffect effect_;

private:
    // The record's entry points: check the instance, forward, and never let an
    // exception reach the host (which would take it down).
    static VstIntPtr KESTREL_VST_CALL dispatch_entry(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
    static void KESTREL_VST_CALL process_entry(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
    static void KESTREL_VST_CALL process_replacing_entry(AEffect* effect, float** inputs, float** outputs,
                                                         VstInt32 frames);
    static void KESTREL_VST_CALL set_parameter_entry(AEffect* effect, VstInt32 index, float value);
    static float KESTREL_VST_CALL get_parameter_entry(AEffect* effect, VstInt32 index);
};
