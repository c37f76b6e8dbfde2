// The host interface layer as a host sees it: everything goes through the AEffect
// record's function pointers, as a real host would call them.
#include "frame/aeff_editor.h"
#include "frame/audio_effect_x.h"
#include "basic/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 300 characters is longer than every host buffer checked in this file, so each copy of it must be
// cut at its limit.
const std::string kLongText(300, 'x');

// A dummy effect that records which operation the dispatcher reached and with what, and
// answers every text request with a text longer than any buffer.
class RecordingEffect : public AudioEffectX {
public:
    // The count of instances alive. TearDown checks that it is back to zero, which shows effClose
    // deleted the object.
    static int live;
    std::string last;  // "operation index value"
    // The last text received through canDo or setProgramName, kept so tests can measure how far
    // the layer read it.
    std::string text_in;

    // The effect has 3 programs and 4 parameters, so program 3 and parameter index 4 are the first
    // out-of-range values in the tests.
    RecordingEffect(audioMasterCallback host) : AudioEffectX(host, 3, 4)
    {
        ++live;
        canProcessReplacing(true);
        // vst_four_cc packs the four characters with the first in the high byte, giving
        // 0x54657374, the value the record test expects.
        setUniqueID(vst_four_cc('T', 'e', 's', 't'));
    }
    ~RecordingEffect() override { --live; }

    // Formats the operation and two numbers as one text, e.g. record("setParameter", 1, 500) gives
    // "setParameter 1 500". Tests compare last against such strings.
    void record(const char* op, long a = 0, long b = 0) { last = std::string(op) + " " + std::to_string(a) + " " + std::to_string(b); }

    void open() override { record("open"); }
    void close() override { record("close"); }
    // Also passes the program to the base, so a later effGetProgram answers 2.
    void setProgram(VstInt32 program) override
    {
        record("setProgram", program);
        AudioEffectX::setProgram(program);
    }
    void setProgramName(const char* name) override
    {
        record("setProgramName");
        text_in = name;
    }
    void getProgramName(char* name, std::size_t size) override { fxbase::copy_text(name, size, kLongText.c_str()); }
    void getParameterLabel(VstInt32 i, char* t, std::size_t s) override { fxbase::copy_text(t, s, kLongText.c_str()); record("label", i); }
    void getParameterDisplay(VstInt32 i, char* t, std::size_t s) override { fxbase::copy_text(t, s, kLongText.c_str()); record("display", i); }
    void getParameterName(VstInt32 i, char* t, std::size_t s) override { fxbase::copy_text(t, s, kLongText.c_str()); record("name", i); }
    // A negative value throws, which the entry-point test uses to check that an exception is
    // contained. Other values are recorded in thousandths, so 0.5 becomes 500.
    void setParameter(VstInt32 index, float value) override
    {
        if (value < 0.0f) {
            throw std::runtime_error("RecordingEffect::setParameter() : Negative.");
        }
        record("setParameter", index, static_cast<long>(value * 1000));
    }
    // Answers 0.25 per index, so index 3 answers 0.75, the in-range value the entry-point test
    // expects.
    float getParameter(VstInt32 index) override { return 0.25f * static_cast<float>(index); }
    void setSampleRate(float rate) override
    {
        record("setSampleRate", static_cast<long>(rate));
        AudioEffectX::setSampleRate(rate);
    }
    void setBlockSize(VstInt32 size) override
    {
        record("setBlockSize", size);
        AudioEffectX::setBlockSize(size);
    }
    void suspend() override { record("suspend"); }
    void resume() override { record("resume"); }
    // Hands out the address of its own 5-byte array, which lives as long as the effect.
    VstInt32 getChunk(void** data, bool is_preset) override
    {
        record("getChunk", is_preset);
        *data = chunk_;
        return sizeof(chunk_);
    }
    VstInt32 setChunk(void* /*data*/, VstInt32 size, bool is_preset) override
    {
        record("setChunk", size, is_preset);
        return 1;
    }
    // Doubles channel 0 only. With input 4 at index 3, out[3] becomes 8.
    void processReplacing(float** in, float** out, VstInt32 frames) override
    {
        for (VstInt32 i = 0; i < frames; ++i) {
            out[0][i] = in[0][i] * 2.0f;
        }
    }
    VstInt32 processEvents(VstEvents* events) override
    {
        record("processEvents", events->numEvents);
        return 1;
    }
    // Parameter 2 is the only one that is not automatable, so effCanBeAutomated answers 0 for it.
    bool canParameterBeAutomated(VstInt32 index) override { return index != 2; }
    bool string2parameter(VstInt32 index, const char* text) override
    {
        // Records -1 for a null text and its length otherwise, so a test can see how many
        // characters arrived.
        record("string2parameter", index, text == nullptr ? -1 : static_cast<long>(std::strlen(text)));
        return true;
    }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text, std::size_t size) override
    {
        record("getProgramNameIndexed", category, index);
        fxbase::copy_text(text, size, kLongText.c_str());
        return true;
    }
    bool copyProgram(VstInt32 destination) override
    {
        record("copyProgram", destination);
        return true;
    }
    // Only input 0 has properties. For any other input the host's struct is left as it was, which
    // the text test checks with its fill bytes.
    bool getInputProperties(VstInt32 index, VstPinProperties* p) override
    {
        if (index != 0) {
            return false;
        }
        fxbase::copy_text(p->label, kLongText.c_str());
        p->flags = kVstPinIsActive;
        return true;
    }
    bool getEffectName(char* t, std::size_t s) override { return fxbase::copy_text(t, s, kLongText.c_str()) > 0; }
    bool getVendorString(char* t, std::size_t s) override { return fxbase::copy_text(t, s, kLongText.c_str()) > 0; }
    bool getProductString(char* t, std::size_t s) override { return fxbase::copy_text(t, s, kLongText.c_str()) > 0; }
    VstInt32 getVendorVersion() override { return 256; }
    // Keeps the text so its length can be measured, and says yes only to receiveVstTimeInfo.
    VstInt32 canDo(const char* text) override
    {
        text_in = text;
        return std::strcmp(text, "receiveVstTimeInfo") == 0 ? 1 : 0;
    }
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override
    {
        record("getParameterProperties", index);
        p->flags = kVstParameterCanRamp;
        return true;
    }
    // Returns true, yet effKeysRequired answers 0 in FixedAnswers, so the opcode's answer is the
    // inverse of this flag.
    bool keysRequired() override { return true; }

private:
    // The array is 5 bytes, so effGetChunk answers 5 and its fifth byte reads back as 5.
    unsigned char chunk_[5] = {1, 2, 3, 4, 5};
};
int RecordingEffect::live = 0;

// A minimal editor with a fixed rectangle. It passes the parent window on to the base when opened
// and handles only one key combination.
class CountingEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    // The fields are top, left, bottom and right, so right is 465, as ChunkAndEditorOpcodes
    // checks.
    ERect rect{0, 0, 322, 465};
    std::vector<std::string>* log = nullptr;
    bool getRect(ERect** r) override
    {
        *r = &rect;
        return true;
    }
    bool open(void* parent) override
    {
        AEffEditor::open(parent);
        return true;
    }
    // The dispatcher carries the key as index 'a', value 7 and opt 2.0f, as ChunkAndEditorOpcodes
    // passes them. Only that exact combination is handled.
    bool onKeyDown(const VstKeyCode& key) override { return key.character == 'a' && key.virt == 7 && key.modifier == 2; }
};

// The host's side: records every callback.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};
// A global because the host callback is a plain function pointer with no context. SetUp clears it
// before each test.
std::vector<HostCall> host_calls;
// The time record handed out for audioMasterGetTime. Tests fill its fields before asking for it.
VstTimeInfo host_time{};

// Records each call, then answers version 2400, the time record's address for audioMasterGetTime,
// the pin answer below, and 0 for everything else.
VstIntPtr KESTREL_VST_CALL recording_host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                          float opt)
{
    host_calls.push_back({opcode, index, value, opt});
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    // For this opcode an answer of 0 means connected, so isInputConnected(0) is true and
    // isInputConnected(1) is false.
    case audioMasterPinConnected:
        return index == 0 ? 0 : 1;  // only pin 0 connected
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&host_time);
    default:
        return 0;
    }
}

class AudioEffectTest : public ::testing::Test {
protected:
    // Each test gets a fresh effect on the recording host. record is the AEffect through which
    // every dispatch goes.
    void SetUp() override
    {
        host_calls.clear();
        effect = new RecordingEffect(&recording_host);
        record = effect->getAeffect();
    }
    void TearDown() override
    {
        // A test that closed the instance itself sets record to null, so it is not closed twice.
        // Either way, no instance may remain alive afterwards.
        if (record != nullptr) {
            record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
        }
        EXPECT_EQ(RecordingEffect::live, 0);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }

    RecordingEffect* effect = nullptr;
    AEffect* record = nullptr;
};

TEST_F(AudioEffectTest, RecordIsFilledForTheHost)
{
    EXPECT_EQ(record->magic, 0x56737450);  // "VstP"
    EXPECT_EQ(record->object, effect);
    EXPECT_EQ(record->numPrograms, 3);
    EXPECT_EQ(record->numParams, 4);
    EXPECT_EQ(record->uniqueID, 0x54657374);
    // Only canProcessReplacing was called in the constructor, so the flags hold that one bit.
    EXPECT_EQ(record->flags, effFlagsCanReplacing);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_NE(record->process, nullptr);
    EXPECT_NE(record->processReplacing, nullptr);
    EXPECT_EQ(record->processDoubleReplacing, nullptr);

    effect->canMono(true);
    effect->programsAreChunks(true);
    effect->setEditor(new CountingEditor(effect));
    // An editor adds effFlagsHasEditor. Removing the editor and mono must clear exactly those bits
    // and leave replacing and chunks set.
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsCanMono | effFlagsProgramChunks | effFlagsHasEditor);
    effect->setEditor(nullptr);
    effect->canMono(false);
    EXPECT_EQ(record->flags, effFlagsCanReplacing | effFlagsProgramChunks);
}

TEST_F(AudioEffectTest, PublishedNumbers)
{
    // A sample of the published values a host relies on.
    EXPECT_EQ(effGetChunk, 23);
    EXPECT_EQ(effProcessEvents, 25);
    EXPECT_EQ(effGetPlugCategory, 35);
    EXPECT_EQ(effSetBlockSizeAndSampleRate, 43);
    EXPECT_EQ(effCanDo, 51);
    EXPECT_EQ(effGetParameterProperties, 56);
    EXPECT_EQ(effGetVstVersion, 58);
    EXPECT_EQ(effEndSetProgram, 68);
    EXPECT_EQ(audioMasterWantMidi, 6);
    EXPECT_EQ(audioMasterGetTime, 7);
    EXPECT_EQ(audioMasterGetNumAutomatableParameters, 11);
    EXPECT_EQ(audioMasterSizeWindow, 15);
    EXPECT_EQ(audioMasterCanDo, 37);
    EXPECT_EQ(audioMasterGetDirectory, 41);
    EXPECT_EQ(audioMasterUpdateDisplay, 42);
    EXPECT_EQ(kVstTempoValid, 0x400);
    EXPECT_EQ(effFlagsIsSynth, 256);
    EXPECT_EQ(kVstParameterCanRamp, 64);
    // The MIDI event record is part of the binary layout shared with the host, so its size must be
    // exactly 32 bytes.
    EXPECT_EQ(sizeof(VstMidiEvent), 32u);
}

TEST_F(AudioEffectTest, DispatchReachesTheOperation)
{
    VstEvents events{};
    events.numEvents = 0;
    VstParameterProperties properties{};
    struct Case {
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        float opt;
        VstIntPtr answer;
        const char* reached;  // nullptr: nothing is reached
    };
    // Each case gives the dispatcher's arguments, the expected answer and the text the effect must
    // have recorded. A null in reached means the call is rejected before the effect, e.g. program
    // 3 of 3, a negative chunk size, or a null properties pointer.
    const Case cases[] = {
        {effOpen, 0, 0, nullptr, 0, 0, "open 0 0"},
        {effSetProgram, 0, 2, nullptr, 0, 0, "setProgram 2 0"},
        {effSetProgram, 0, 3, nullptr, 0, 0, nullptr},  // not a program
        {effSetProgram, 0, -1, nullptr, 0, 0, nullptr},
        {effSetSampleRate, 0, 0, nullptr, 48000.0f, 0, "setSampleRate 48000 0"},
        {effSetBlockSize, 0, 512, nullptr, 0, 0, "setBlockSize 512 0"},
        {effMainsChanged, 0, 1, nullptr, 0, 0, "resume 0 0"},
        {effMainsChanged, 0, 0, nullptr, 0, 0, "suspend 0 0"},
        {effSetChunk, 1, 40, &events, 0, 1, "setChunk 40 1"},
        {effSetChunk, 0, -5, &events, 0, 0, nullptr},
        {effSetChunk, 0, 40, nullptr, 0, 0, nullptr},
        {effProcessEvents, 0, 0, &events, 0, 1, "processEvents 0 0"},
        {effString2Parameter, 1, 0, nullptr, 0, 1, "string2parameter 1 -1"},
        {effString2Parameter, 3, 0, const_cast<char*>("-6"), 0, 1, "string2parameter 3 2"},
        {effCopyProgram, 2, 0, nullptr, 0, 1, "copyProgram 2 0"},
        {effCopyProgram, 3, 0, nullptr, 0, 0, nullptr},
        {effGetParameterProperties, 3, 0, &properties, 0, 1, "getParameterProperties 3 0"},
        {effGetParameterProperties, 4, 0, &properties, 0, 0, nullptr},
        {effGetParameterProperties, 0, 0, nullptr, 0, 0, nullptr},
        {effGetParamName, -1, 0, nullptr, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // last is cleared before each call, so a rejected call shows as empty text and not as the
        // previous case's text.
        effect->last.clear();
        EXPECT_EQ(dispatch(c.opcode, c.index, c.value, c.ptr, c.opt), c.answer) << "opcode " << c.opcode;
        EXPECT_EQ(effect->last, c.reached != nullptr ? c.reached : "") << "opcode " << c.opcode;
    }
    // Program 2 from the second case is still in force, because programs 3 and -1 were rejected.
    EXPECT_EQ(dispatch(effGetProgram), 2);
    EXPECT_EQ(effect->getSampleRate(), 48000.0f);
    EXPECT_EQ(effect->getBlockSize(), 512);
}

TEST_F(AudioEffectTest, FixedAnswers)
{
    // These answers do not depend on what earlier calls did. Without an editor, effEditOpen and
    // effEditGetRect answer 0, and the unknown opcodes 69, 1000 and -1 also answer 0.
    const struct {
        VstInt32 opcode, index;
        VstIntPtr value, answer;
    } cases[] = {
        {effIdentify, 0, 0, 0x4E764566},  // "NvEf"
        {effGetVstVersion, 0, 0, 2200},
        {effKeysRequired, 0, 0, 0},  // keysRequired() true answers 0
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effGetNumProgramCategories, 0, 0, 1},
        {effGetVendorVersion, 0, 0, 256},
        {effCanBeAutomated, 1, 0, 1},
        {effCanBeAutomated, 2, 0, 0},
        {effConnectInput, 0, 1, 1},
        {effGetPlugCategory, 0, 0, kPlugCategUnknown},
        {effOfflineRun, 0, 0, 0},
        {effGetTailSize, 0, 0, 0},
        {effEditOpen, 0, 0, 0},  // no editor
        {effEditGetRect, 0, 0, 0},
        {effEditKeyDown, 'a', 7, 0},
        {69, 0, 0, 0},  // beyond the interface this layer knows
        {1000, 0, 0, 0},
        {-1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch(c.opcode, c.index, c.value), c.answer) << "opcode " << c.opcode;
    }
    effect->isSynth(true);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategSynth);
    // This opcode carries the block size in value and the sample rate in opt, and sets both in one
    // call.
    EXPECT_EQ(dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, 96000.0f), 1);
    EXPECT_EQ(effect->getBlockSize(), 256);
    EXPECT_EQ(effect->getSampleRate(), 96000.0f);
}

TEST_F(AudioEffectTest, TextsIntoHostBuffersAreBounded)
{
    const struct {
        VstInt32 opcode, index;
        std::size_t size;
    } cases[] = {
        {effGetProgramName, 0, AudioEffect::k_program_name_size},
        {effGetParamLabel, 0, AudioEffect::k_param_text_size},
        {effGetParamDisplay, 3, AudioEffect::k_param_text_size},
        {effGetParamName, 1, AudioEffect::k_param_text_size},
        {effGetProgramNameIndexed, 2, AudioEffectX::k_program_name_indexed_size},
        {effGetEffectName, 0, AudioEffectX::k_effect_name_size},
        {effGetVendorString, 0, AudioEffectX::k_vendor_string_size},
        {effGetProductString, 0, AudioEffectX::k_product_string_size},
    };
    EXPECT_EQ(AudioEffect::k_program_name_size, 23u);
    EXPECT_EQ(AudioEffectX::k_effect_name_size, 31u);
    // Each buffer is 200 bytes of '#'. The copy must hold size - 1 characters plus a terminator,
    // and the byte at index size must still be '#'; for a program name that is 22 characters, the
    // terminator at [22] and '#' at [23].
    for (const auto& c : cases) {
        std::vector<char> buffer(200, '#');
        dispatch(c.opcode, c.index, 0, buffer.data());
        EXPECT_EQ(std::strlen(buffer.data()), c.size - 1) << "opcode " << c.opcode;
        EXPECT_EQ(buffer[c.size], '#') << "opcode " << c.opcode;
    }
    // Out-of-range indices leave the host's buffer as it was.
    for (VstInt32 opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName, effGetProgramNameIndexed}) {
        std::vector<char> buffer(200, '#');
        // Index 4 is one past the last of 4 parameters. Both 4 and -1 are tried on the same
        // buffer, so a write by either would show at buffer[0].
        dispatch(opcode, 4, 0, buffer.data());
        dispatch(opcode, -1, 0, buffer.data());
        EXPECT_EQ(buffer[0], '#') << "opcode " << opcode;
    }
    // The pin struct is filled with '#' first, so a label of exactly 63 characters shows that the
    // copy stopped at the label array's own size.
    VstPinProperties pin;
    std::memset(&pin, '#', sizeof(pin));
    EXPECT_EQ(dispatch(effGetInputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(std::strlen(pin.label), 63u);
    EXPECT_EQ(pin.flags, kVstPinIsActive);
    std::memset(&pin, '#', sizeof(pin));
    EXPECT_EQ(dispatch(effGetInputProperties, 1, 0, &pin), 0);
    EXPECT_EQ(pin.label[0], '#');
}

TEST_F(AudioEffectTest, TextsFromTheHostAreReadBounded)
{
    // An unterminated text from the host is read no further than the layer's limit.
    std::vector<char> unterminated(AudioEffect::k_host_text_in_size + 50, 'y');
    dispatch(effCanDo, 0, 0, unterminated.data());
    // The text has no terminator and is 50 bytes longer than the limit, yet canDo and
    // setProgramName must each receive exactly k_host_text_in_size - 1 characters.
    EXPECT_EQ(effect->text_in.size(), AudioEffect::k_host_text_in_size - 1);
    dispatch(effSetProgramName, 0, 0, unterminated.data());
    EXPECT_EQ(effect->text_in.size(), AudioEffect::k_host_text_in_size - 1);
    EXPECT_EQ(dispatch(effString2Parameter, 0, 0, unterminated.data()), 1);
    // string2parameter also receives a bounded copy, of 255 characters.
    EXPECT_EQ(effect->last, "string2parameter 0 255");

    char can_do[] = "receiveVstTimeInfo";
    EXPECT_EQ(dispatch(effCanDo, 0, 0, can_do), 1);
    EXPECT_EQ(dispatch(effCanDo), 0);  // null text
}

TEST_F(AudioEffectTest, EntryPointsCheckTheirInstanceAndArguments)
{
    // A zeroed record that belongs to no effect. Calls made with it, or with null, must answer 0
    // and reach nothing.
    AEffect stranger{};
    EXPECT_EQ(record->dispatcher(nullptr, effIdentify, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(record->dispatcher(&stranger, effIdentify, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(record->getParameter(&stranger, 1), 0.0f);
    EXPECT_EQ(record->getParameter(record, 3), 0.75f);
    EXPECT_EQ(record->getParameter(record, 4), 0.0f);
    EXPECT_EQ(record->getParameter(record, -1), 0.0f);

    effect->last.clear();
    // Index 4 is out of range and null is no instance, so neither call reaches setParameter and
    // last stays empty.
    record->setParameter(record, 4, 0.5f);
    record->setParameter(nullptr, 1, 0.5f);
    EXPECT_EQ(effect->last, "");
    record->setParameter(record, 1, -1.0f);  // throws inside: must not reach the host
    // A later call still works once the exception has been contained.
    record->setParameter(record, 1, 0.5f);
    EXPECT_EQ(effect->last, "setParameter 1 500");

    float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    float* ins[] = {in, in};
    float* outs[] = {out, out};
    record->processReplacing(record, ins, outs, 4);
    EXPECT_EQ(out[3], 8.0f);
    // Null output arrays and a negative frame count must be rejected without writing, so out[3]
    // stays 8.
    record->processReplacing(record, ins, nullptr, 4);
    record->processReplacing(record, ins, outs, -4);
    record->process(record, ins, outs, 4);  // the default accumulating process does nothing
    EXPECT_EQ(out[3], 8.0f);
}

TEST_F(AudioEffectTest, ChunkAndEditorOpcodes)
{
    void* data = nullptr;
    EXPECT_EQ(dispatch(effGetChunk, 0, 0, &data), 5);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(data)[4], 5);
    EXPECT_EQ(effect->last, "getChunk 0 0");
    // With no place to store the data pointer, the call answers 0.
    EXPECT_EQ(dispatch(effGetChunk, 1, 0, nullptr), 0);

    auto* editor = new CountingEditor(effect);
    effect->setEditor(editor);
    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect, &editor->rect);
    EXPECT_EQ(rect->right, 465);
    int parent = 0;
    // The parent handle passed to effEditOpen is kept as the editor's system window until
    // effEditClose clears it.
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, &parent), 1);
    EXPECT_EQ(editor->get_system_window(), &parent);
    EXPECT_EQ(dispatch(effEditKeyDown, 'a', 7, nullptr, 2.0f), 1);
    // This editor does not handle key-up, so the call answers 0 even for the handled combination.
    EXPECT_EQ(dispatch(effEditKeyUp, 'a', 7, nullptr, 2.0f), 0);
    dispatch(effEditClose);
    EXPECT_EQ(editor->get_system_window(), nullptr);
    // The editor goes with the instance on effClose (checked by the leak-free TearDown).
}

TEST_F(AudioEffectTest, CloseDeletesTheInstance)
{
    EXPECT_EQ(RecordingEffect::live, 1);
    EXPECT_EQ(dispatch(effClose), 1);
    EXPECT_EQ(RecordingEffect::live, 0);
    // The instance is gone, so TearDown must not send effClose to it again.
    record = nullptr;
}

TEST_F(AudioEffectTest, HostCalls)
{
    EXPECT_EQ(effect->getMasterVersion(), 2400);
    EXPECT_TRUE(effect->isInputConnected(0));
    EXPECT_FALSE(effect->isInputConnected(1));
    EXPECT_TRUE(effect->isOutputConnected(0));
    host_time.tempo = 133.0;
    host_time.flags = kVstTempoValid;
    VstTimeInfo* time = effect->getTimeInfo(kVstTempoValid);
    ASSERT_EQ(time, &host_time);
    EXPECT_EQ(time->tempo, 133.0);

    host_calls.clear();
    // setParameterAutomated sets the parameter, recorded as 500, and also sends
    // audioMasterAutomate. automate_host only sends, and wantEvents asks for MIDI with value 1.
    effect->setParameterAutomated(2, 0.5f);
    effect->automate_host(3, 0.25f);
    effect->wantEvents();
    ASSERT_EQ(host_calls.size(), 3u);
    EXPECT_EQ(host_calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(host_calls[0].index, 2);
    EXPECT_EQ(host_calls[0].opt, 0.5f);
    EXPECT_EQ(effect->last, "setParameter 2 500");
    EXPECT_EQ(host_calls[1].index, 3);
    EXPECT_EQ(host_calls[1].opt, 0.25f);
    EXPECT_EQ(host_calls[2].opcode, audioMasterWantMidi);
    EXPECT_EQ(host_calls[2].value, 1);

    // Without a host every call answers nothing and nothing breaks.
    RecordingEffect lonely(nullptr);
    // This effect was built with no host callback, so each host query returns a neutral answer: 0,
    // null or false.
    EXPECT_EQ(lonely.getMasterVersion(), 0);
    EXPECT_EQ(lonely.getTimeInfo(kVstTempoValid), nullptr);
    EXPECT_EQ(lonely.getDirectory(), nullptr);
    EXPECT_FALSE(lonely.isInputConnected(0));
    EXPECT_FALSE(lonely.sizeWindow(100, 100));
}

TEST(MidiEventWalk, SkipsWhatIsNotMidi)
{
    VstMidiEvent a{};
    a.type = kVstMidiType;
    a.byteSize = sizeof(VstMidiEvent);
    a.midiData[0] = static_cast<char>(0x90);
    VstMidiEvent b = a;
    b.midiData[0] = static_cast<char>(0x80);
    VstEvent sysex{};
    sysex.type = kVstSysExType;

    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{4, 0, {reinterpret_cast<VstEvent*>(&a), &sysex, nullptr, reinterpret_cast<VstEvent*>(&b)}};
    auto* events = reinterpret_cast<VstEvents*>(&list);

    std::vector<int> seen;
    // Only the two MIDI events reach the callback, in list order, while the SysEx event and the
    // null slot are skipped.
    for_each_midi_event(events, [&](const VstMidiEvent& e) { seen.push_back(static_cast<unsigned char>(e.midiData[0])); });
    EXPECT_EQ(seen, (std::vector<int>{0x90, 0x80}));

    // A negative count or a null list must call nothing, so seen stays at two entries.
    list.numEvents = -3;
    for_each_midi_event(events, [&](const VstMidiEvent&) { seen.push_back(0); });
    for_each_midi_event(nullptr, [&](const VstMidiEvent&) { seen.push_back(0); });
    EXPECT_EQ(seen.size(), 2u);
}

TEST(CopyText, BoundsAndTerminates)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    // Size 4 keeps 3 characters plus the terminator and leaves buffer[4] as it was.
    EXPECT_EQ(fxbase::copy_text(buffer, 4, "abcdef"), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');
    // Without a size, the array's own 8 bytes bound the copy, so 7 characters fit.
    EXPECT_EQ(fxbase::copy_text(buffer, "abcdefgh"), 7u);
    EXPECT_STREQ(buffer, "abcdefg");
    // A null source writes an empty string and returns 0.
    EXPECT_EQ(fxbase::copy_text(buffer, nullptr), 0u);
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    // A zero size writes nothing, not even a terminator.
    EXPECT_EQ(fxbase::copy_text(buffer, 0, "abc"), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(fxbase::copy_text(nullptr, 5, "abc"), 0u);
    // The source is read no further than the limit: an unterminated source is safe.
    const char unterminated[3] = {'x', 'y', 'z'};
    // Size 4 reads at most 3 source characters, so the 3-character array needs no terminator.
    EXPECT_EQ(fxbase::copy_text(buffer, 4, unterminated), 3u);
    EXPECT_STREQ(buffer, "xyz");
}

}  // namespace
