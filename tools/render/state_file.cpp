/*
 * Encodes and decodes VST 2 state files: a single program (.fxp) or a bank of programs (.fxb),
 * each holding either plain float parameter values or one opaque chunk. Every 32-bit field is
 * big-endian. encode_state builds records with Writer: the size field is written as 0 and patched
 * by close_record once the body is known. decode_state checks the magic and dispatches on the kind
 * field. check_frame then requires the declared size to match the bytes present exactly, and
 * decode_program reads the fields at fixed offsets. Plain banks are walked record by record, each
 * record checked as a program of its own.
 */
#include "tools/render/state_file.h"

#include <bit>
#include <cstring>

namespace host {

namespace {

// Puts the first character in the most significant byte, so Writer::i32 writes the four characters
// back in text order.
constexpr std::int32_t four_cc(const char (&text)[5])
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24)
                                     | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16)
                                     | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8)
                                     | static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

// The first field of every record, including each program nested inside a plain bank.
constexpr std::int32_t k_file_magic = four_cc("CcnK");
constexpr std::int32_t k_program_values = four_cc("FxCk");
constexpr std::int32_t k_program_chunk = four_cc("FPCh");
constexpr std::int32_t k_bank_values = four_cc("FxBk");
constexpr std::int32_t k_bank_chunk = four_cc("FBCh");

// Both headers: magic, size of the rest, kind, format version, id, plug-in version, count.
constexpr std::size_t k_common_header = 28;
// Fixed size of a program name field; at most 27 characters are written so that a zero byte always
// ends the name.
constexpr std::size_t k_name_bytes = 28;
constexpr std::size_t k_program_header = k_common_header + k_name_bytes;  // 56
// The 128 bytes are the current program (4) plus 124 zero bytes.
constexpr std::size_t k_bank_header = k_common_header + 128;  // current program and reserved bytes: 156
// Counts beyond these are damage, not plug-ins.
constexpr std::int32_t k_most_params = 1 << 16;
// Checked before any allocation, so a damaged count cannot demand a huge vector.
constexpr std::int32_t k_most_programs = 1 << 16;

class Writer {
public:
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        }
    }
    // Stores the float's bit pattern, not a converted integer, so values round-trip exactly.
    void f32(float v) { i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    void name(const std::string& text)
    {
        for (std::size_t i = 0; i < k_name_bytes; ++i) {
            // Copies the first 27 characters and pads with zeros: "Fire Crawler" becomes 12 text
            // bytes and 16 zeros.
            bytes.push_back(i + 1 < k_name_bytes && i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    void raw(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    // Fills in the size field of the record that began at `start`.
    void close_record(std::size_t start)
    {
        // The size field counts the bytes after itself, so magic and size are excluded: a 56-byte
        // program header plus 4 values is 72 bytes, and the field holds 64.
        const auto size = static_cast<std::uint32_t>(bytes.size() - start - 8);
        for (int k = 0; k < 4; ++k) {
            bytes[start + 4 + k] = static_cast<std::uint8_t>(size >> (24 - 8 * k));
        }
    }
    std::vector<std::uint8_t> bytes;
};

std::int32_t read_i32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16)
                                     | (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]));
}

float read_f32(const std::uint8_t* p)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(read_i32(p)));
}

std::string read_name(const std::uint8_t* p)
{
    // Stops at the first zero; a field with no zero yields all 28 bytes as the name.
    const void* end = std::memchr(p, 0, k_name_bytes);
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p)
                                              : k_name_bytes;
    return std::string(reinterpret_cast<const char*>(p), length);
}

// Writes one complete program record at the end of w.bytes. Inside a bank, each record repeats the
// bank's id, version and parameter count.
void write_program(Writer& w, const StateFile& s, const std::string& name, const std::vector<float>& values)
{
    const std::size_t start = w.bytes.size();
    w.i32(k_file_magic);
    // Placeholder for the size, filled in by close_record at the end.
    w.i32(0);
    w.i32(s.opaque ? k_program_chunk : k_program_values);
    w.i32(1);
    w.i32(s.plugin_id);
    w.i32(s.plugin_version);
    w.i32(s.num_params);
    w.name(name);
    if (s.opaque) {
        // Chunk records carry the chunk's length before its bytes; read_chunk expects exactly this
        // layout.
        w.i32(static_cast<std::int32_t>(s.chunk.size()));
        w.raw(s.chunk);
    } else {
        for (float v : values) {
            w.f32(v);
        }
    }
    w.close_record(start);
}

// Checks one record's outer frame: magic and size. `size` is what the caller has for it.
bool check_frame(const std::uint8_t* data, std::size_t size, std::size_t header, std::string& error)
{
    // Checked before the size check so that an unrelated file gets the plain not-a-state-file
    // message.
    if (size < 8 || read_i32(data) != k_file_magic) {
        error = "not a VST state file (.fxb or .fxp): no \"CcnK\" header";
        return false;
    }
    const auto declared = static_cast<std::uint32_t>(read_i32(data + 4));
    // Guarantees that later reads at fixed offsets up to `header` stay inside the data.
    if (size < header) {
        error = "cut short: " + std::to_string(size) + " bytes, the header alone takes " + std::to_string(header);
        return false;
    }
    // An exact match is required: 72 bytes declaring 60 leaves "4 bytes of unknown data".
    if (declared != size - 8) {
        error = declared > size - 8 ? "cut short: the header announces " + std::to_string(declared + 8ull)
                                          + " bytes, there are " + std::to_string(size)
                                    : std::to_string(size - 8 - declared) + " bytes of unknown data after the state";
        return false;
    }
    return true;
}

bool check_count(std::int32_t count, std::int32_t most, const char* what, std::string& error)
{
    // Negative counts are caught here, before they are used as sizes.
    if (count < 0 || count > most) {
        error = "impossible number of " + std::string(what) + " (" + std::to_string(count) + ")";
        return false;
    }
    return true;
}

// The chunk body at `p` (size field, then the bytes) filling exactly `size` bytes.
bool read_chunk(const std::uint8_t* p, std::size_t size, std::vector<std::uint8_t>& chunk, std::string& error)
{
    if (size < 4) {
        error = "cut short: no chunk size";
        return false;
    }
    const auto declared = static_cast<std::uint32_t>(read_i32(p));
    // The chunk must fill the rest of the record exactly; neither missing nor trailing bytes are
    // accepted.
    if (declared != size - 4) {
        error = "the chunk announces " + std::to_string(declared) + " bytes, the file holds "
                + std::to_string(size - 4);
        return false;
    }
    chunk.assign(p + 4, p + size);
    return true;
}

int decode_program(const std::uint8_t* data, std::size_t size, StateFile& s, std::string& error)
{
    // Precondition: check_frame has already run with k_program_header, so the fields at 8 to 55
    // exist. The format version at 12 is not read for programs.
    const std::int32_t kind = read_i32(data + 8);
    s.kind = StateKind::program;
    s.opaque = kind == k_program_chunk;
    s.plugin_id = read_i32(data + 16);
    s.plugin_version = read_i32(data + 20);
    s.num_params = read_i32(data + 24);
    if (!check_count(s.num_params, k_most_params, "parameters", error)) {
        return -1;
    }
    s.program_name = read_name(data + k_common_header);
    const std::uint8_t* body = data + k_program_header;
    const std::size_t body_size = size - k_program_header;
    if (s.opaque) {
        return read_chunk(body, body_size, s.chunk, error) ? 0 : -1;
    }
    // Each value is 4 bytes: 10 parameters need a 40-byte body.
    if (body_size != static_cast<std::size_t>(s.num_params) * 4) {
        error = "the program announces " + std::to_string(s.num_params) + " values, the file holds "
                + std::to_string(body_size / 4);
        return -1;
    }
    s.values.resize(static_cast<std::size_t>(s.num_params));
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        s.values[i] = read_f32(body + 4 * i);
    }
    return 0;
}

}  // namespace

std::string id_text(std::int32_t id)
{
    // Answers the four characters when all are printable ASCII (0x20 to 0x7e); otherwise it falls
    // back to the decimal number, so the text stays readable in messages.
    const auto u = static_cast<std::uint32_t>(id);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(u >> shift);
        if (c < 0x20 || c > 0x7e) {
            return std::to_string(id);
        }
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::vector<std::uint8_t> encode_state(const StateFile& s)
{
    Writer w;
    // The current program, if any, is not stored in a .fxp.
    if (s.kind == StateKind::program) {
        write_program(w, s, s.program_name, s.values);
        return std::move(w.bytes);
    }
    w.i32(k_file_magic);
    w.i32(0);
    w.i32(s.opaque ? k_bank_chunk : k_bank_values);
    w.i32(2);  // version 2 carries the current program
    w.i32(s.plugin_id);
    w.i32(s.plugin_version);
    w.i32(s.num_programs);
    w.i32(s.current_program);
    // Together with the current program this fills the 128 bytes after the common header that
    // k_bank_header accounts for.
    w.zeros(124);
    if (s.opaque) {
        w.i32(static_cast<std::int32_t>(s.chunk.size()));
        w.raw(s.chunk);
    } else {
        // Nested records take their parameter count from s.num_params, which decoding of a plain
        // bank ensures is the same for every program.
        for (const StateProgram& p : s.programs) {
            write_program(w, s, p.name, p.values);
        }
    }
    // The bank's size covers every nested record; each of those already has its own size filled
    // in.
    w.close_record(0);
    return std::move(w.bytes);
}

int decode_state(const std::uint8_t* data, std::size_t size, StateFile& state, std::string& error)
{
    // At least 12 bytes are needed to read the kind; the full size check comes later in
    // check_frame.
    if (data == nullptr || size < 12 || read_i32(data) != k_file_magic) {
        error = "not a VST state file (.fxb or .fxp): no \"CcnK\" header";
        return -1;
    }
    const std::int32_t kind = read_i32(data + 8);
    // Filled locally and moved into `state` only on success, so a failed decode leaves the
    // caller's state as it was.
    StateFile s;
    if (kind == k_program_values || kind == k_program_chunk) {
        if (!check_frame(data, size, k_program_header, error) || decode_program(data, size, s, error) != 0) {
            return -1;
        }
        state = std::move(s);
        return 0;
    }
    if (kind != k_bank_values && kind != k_bank_chunk) {
        error = "unknown kind of state \"" + id_text(kind) + "\" (neither a program nor a bank)";
        return -1;
    }
    if (!check_frame(data, size, k_bank_header, error)) {
        return -1;
    }
    s.kind = StateKind::bank;
    s.opaque = kind == k_bank_chunk;
    // Banks below version 2 keep current_program at its default, because the field is not read for
    // them.
    const std::int32_t version = read_i32(data + 12);
    s.plugin_id = read_i32(data + 16);
    s.plugin_version = read_i32(data + 20);
    s.num_programs = read_i32(data + 24);
    if (!check_count(s.num_programs, k_most_programs, "programs", error)) {
        return -1;
    }
    if (version >= 2) {
        s.current_program = read_i32(data + k_common_header);
        // A bank with zero programs and version 2 always fails here.
        if (s.current_program < 0 || s.current_program >= s.num_programs) {
            error = "the current program " + std::to_string(s.current_program) + " is not one of the "
                    + std::to_string(s.num_programs) + " programs";
            return -1;
        }
    }
    const std::uint8_t* body = data + k_bank_header;
    const std::size_t body_size = size - k_bank_header;
    if (s.opaque) {
        if (!read_chunk(body, body_size, s.chunk, error)) {
            return -1;
        }
        state = std::move(s);
        return 0;
    }
    // Plain banks: one complete program record after the other, all of one size.
    std::size_t offset = 0;
    for (std::int32_t p = 0; p < s.num_programs; ++p) {
        // offset never exceeds body_size, because each record was checked against `left` before
        // offset advanced.
        const std::size_t left = body_size - offset;
        if (left < k_program_header) {
            error = "cut short in program " + std::to_string(p);
            return -1;
        }
        // The nested record's full length is its declared size plus the 8 bytes of magic and size
        // field.
        const std::size_t record = 8 + static_cast<std::uint32_t>(read_i32(body + offset + 4));
        // Only plain-value programs are accepted inside a plain bank; a chunk program here counts
        // as damage.
        if (record > left || read_i32(body + offset + 8) != k_program_values) {
            error = "program " + std::to_string(p) + " of the bank is damaged";
            return -1;
        }
        StateFile program;
        // The record's size agrees with its declared size by construction, so this mainly checks
        // the magic and that a program header fits.
        if (!check_frame(body + offset, record, k_program_header, error)
            || decode_program(body + offset, record, program, error) != 0) {
            error = "program " + std::to_string(p) + ": " + error;
            return -1;
        }
        // The first program sets s.num_params (below); every later program must match it.
        if (p > 0 && program.num_params != s.num_params) {
            error = "program " + std::to_string(p) + " has " + std::to_string(program.num_params)
                    + " values, the first has " + std::to_string(s.num_params);
            return -1;
        }
        s.num_params = program.num_params;
        s.programs.push_back({program.program_name, std::move(program.values)});
        offset += record;
    }
    // Bytes left after the last declared program are refused, matching check_frame's rule for a
    // single record.
    if (offset != body_size) {
        error = std::to_string(body_size - offset) + " bytes of unknown data after the programs";
        return -1;
    }
    state = std::move(s);
    return 0;
}

}  // namespace host
