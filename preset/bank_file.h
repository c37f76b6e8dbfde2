#pragma once
// Preset-bank files and the built-in banks: an 8-byte header ("TSPB", body length L as a
// big-endian u32) followed by a bank body of L bytes (bank_manager.h). Every operation
// answers 0 or a code of bank_error.h and leaves `bank` unchanged on failure. Called from
// the user-interface thread (editor commands, plug-in construction); they allocate and do
// file I/O, never on the audio thread.

#include "preset/bank_manager.h"

#include <cstddef>
#include <cstdint>

namespace fxbase {

// Size of the file header, and the magic it starts with.
inline constexpr std::size_t k_bank_header_size = 8;
inline constexpr char k_bank_magic[4] = {'T', 'S', 'P', 'B'};
// File extension of bank files (without the dot) and the resource type of built-in banks.
inline constexpr const char* k_bank_file_extension = "pbk";
inline constexpr const char* k_bank_resource_type = "TSPB";

// Writes `bank` to the file `path` (truncated if it exists). A bank with no programs is
// written with C = 0 and R = 0.
int write_bank_file(const char* path, const BankManager& bank);

// Reads the file `path` into `bank`. `strict`: only a bank with the same number of programs
// and, program by program, the same number of parameters is accepted (-1011, -1012).
// Bytes after the L body bytes are ignored.
int read_bank_file(const char* path, BankManager& bank, bool strict);

// Reads a header and body that lie in memory: `size` bytes at `data`, of which the header's
// L must fit (else -1009).
int read_bank_memory(const std::uint8_t* data, std::size_t size, BankManager& bank, bool strict);

// Reads the built-in bank resource `name` (type "TSPB", name compared without regard to
// case) non-strictly; -1 when there is no such resource.
int read_bank_resource(const char* name, BankManager& bank);

// Parses the `size` bytes of a bank body at `data` into a temporary bank, checks it against
// `bank` when `strict`, then lets `bank` take its programs. -1007 for a malformed body.
int read_bank_body(const std::uint8_t* data, std::size_t size, BankManager& bank, bool strict);

}  // namespace fxbase
