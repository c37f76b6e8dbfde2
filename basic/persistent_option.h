#pragma once
// Options kept in the per-user store (sys::PersistentKeyList) outside the setting files.
// Reading one always leaves a valid value stored.

#include <string>
#include <vector>

namespace basic {

// Opens (creating) `key_path` and reads `name`. When the value equals one of `allowed`
// (exactly), answers its index; otherwise answers `current` and writes allowed[current]
// back. A store that cannot be opened or written answers `current`. Never throws.
// User-interface thread.
int read_persistent_choice(const std::string& key_path, const std::string& name,
                           const std::vector<std::string>& allowed, int current);

// As read_persistent_choice for a decimal integer lo <= value < hi (written with "%d");
// anything else answers `current` and writes it back.
int read_persistent_int(const std::string& key_path, const std::string& name, int lo, int hi, int current);

// Stores `text` as `name` below `key_path` (created when missing). 0, or -1 when the
// store cannot be opened or written. Never throws.
int write_persistent_text(const std::string& key_path, const std::string& name, const std::string& text);

}  // namespace basic
