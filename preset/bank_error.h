#pragma once
// Result codes of the bank readers and writers (0 is success). The editor shows them to
// the user as "Code %d", so the values are fixed.

namespace fxbase::bank_error {

inline constexpr int k_no_resource = -1;        // no built-in bank of that name
inline constexpr int k_cannot_open = -1002;     // the file cannot be opened
inline constexpr int k_header_write = -1004;    // the 8-byte header was not written completely
inline constexpr int k_header_read = -1005;     // fewer than 8 header bytes
inline constexpr int k_serialise = -1006;       // the bank could not write itself
inline constexpr int k_parse = -1007;           // the body or a record is malformed or does not fit
inline constexpr int k_body_write = -1008;      // the body was not written completely
inline constexpr int k_body_read = -1009;       // fewer body bytes than the header announces
inline constexpr int k_bad_magic = -1010;       // the file does not start with "TSPB"
inline constexpr int k_program_count = -1011;   // strict load: program count differs
inline constexpr int k_param_count = -1012;     // strict load: a parameter count differs

}  // namespace fxbase::bank_error
