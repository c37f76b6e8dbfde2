#pragma once
// A per-user store of named text values below a key path: the registry under
// HKEY_CURRENT_USER\Software on Windows, a folder tree under $XDG_CONFIG_HOME (default
// ~/.config) elsewhere, one file per value, replaced atomically.

#include <memory>
#include <string>

namespace sys {

// Opens one key for reading and writing. User-interface thread (any thread, but one
// object is not shared between threads). Holds no state shared with other objects.
class PersistentKeyList {
public:
    // Longest value read back, in characters (the registry buffer is 1024 bytes).
    static constexpr std::size_t k_max_value_length = 1023;

    // Opens `path` (components separated by "/", empty components ignored) below the
    // user's "Software" key; with `create` every missing component is created. Throws
    // std::runtime_error "sys::PersistentKeyList::PersistentKeyList () : Cannot open
    // path." or "... : Cannot create path."; the keys opened so far are closed then.
    PersistentKeyList(const std::string& path, bool create);
    ~PersistentKeyList();
    PersistentKeyList(const PersistentKeyList&) = delete;
    PersistentKeyList& operator=(const PersistentKeyList&) = delete;

    // Reads the text value `name` into `value` (at most k_max_value_length characters).
    // 0 on success; -1 when it is missing, too long or not text, and `value` is emptied.
    int read(const std::string& name, std::string& value) const;
    // Stores `value` as the text value `name`. 0 on success, -1 on failure.
    int write(const std::string& name, const std::string& value);

    // Deletes the key at `path` with everything below it (for tests and uninstallers).
    // 0 when it is gone afterwards, -1 on failure.
    static int remove_tree(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sys
