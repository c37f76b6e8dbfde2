#pragma once
// The VST 2.0 exchange files for a plug-in's state, as every host reads and writes them:
// a program file (.fxp) holds one program, a bank file (.fxb) all of them. Each begins
// with a big-endian "CcnK" header carrying the plug-in's id and version; the body is
// either the plug-in's own chunk ("FPCh", "FBCh") or plain parameter values ("FxCk",
// "FxBk"). The bytes are outside data: every size is checked. Platform-free.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class StateKind { program, bank };

// One program of a bank of plain values.
struct StateProgram {
    std::string name;
    std::vector<float> values;
};

struct StateFile {
    StateKind kind = StateKind::bank;
    bool opaque = true;  // the plug-in's chunk; else plain parameter values
    std::int32_t plugin_id = 0;
    std::int32_t plugin_version = 0;
    // Banks: the program that was current, or -1 when the file does not say (version 1).
    std::int32_t current_program = -1;
    std::int32_t num_programs = 0;  // banks
    std::int32_t num_params = 0;  // program files, and every program of a plain bank
    std::string program_name;  // program files
    std::vector<std::uint8_t> chunk;  // opaque files
    std::vector<float> values;  // plain program files
    std::vector<StateProgram> programs;  // plain bank files
};

// The file's bytes. Names longer than the 27 characters the format holds are cut.
std::vector<std::uint8_t> encode_state(const StateFile& state);

// Reads a whole file. Answers 0, or -1 with `error` saying what is wrong (then `state`
// is unchanged). Sizes must add up exactly: bytes missing or left over are errors.
int decode_state(const std::uint8_t* data, std::size_t size, StateFile& state, std::string& error);

// A plug-in id as its four characters when they are printable ("Kstr"), else as a number.
std::string id_text(std::int32_t id);

}  // namespace host
