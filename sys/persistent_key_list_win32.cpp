/*
 * Opens a chain of registry keys under the current user's Software key, one key per
 * slash-separated part of a path, creating missing parts when asked, and reads or writes string
 * values in the last key of the chain. The chain holds every handle opened, so all of them can be
 * closed together, last first. remove_tree works apart from any chain: it builds the backslash
 * path under Software and deletes that subtree.
 */
#include "sys/persistent_key_list.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace sys {

namespace {

// Read and write access, as every key of the chain is opened.
constexpr REGSAM k_key_access = 0x2001F;

// Splits on '/' only and drops empty parts: "a//b/" gives "a" and "b", while "" or "/" gives none,
// so the chain then ends at Software itself.
std::vector<std::string> split_path(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

struct PersistentKeyList::Impl {
    std::vector<HKEY> chain;

    ~Impl() { close_all(); }

    // Closes handles from the back, so each child key is closed before its parent.
    void close_all()
    {
        while (!chain.empty()) {
            ::RegCloseKey(chain.back());
            chain.pop_back();
        }
    }
    HKEY last() const { return chain.back(); }
};

PersistentKeyList::PersistentKeyList(const std::string& path, bool create) : impl_(std::make_unique<Impl>())
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, k_key_access, &key) != ERROR_SUCCESS) {
        throw std::runtime_error("sys::PersistentKeyList::PersistentKeyList () : Cannot open path.");
    }
    impl_->chain.push_back(key);
    for (const std::string& part : split_path(path)) {
        HKEY sub = nullptr;
        if (create) {
            if (::RegCreateKeyExA(impl_->last(), part.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, k_key_access,
                                  nullptr, &sub, nullptr)
                != ERROR_SUCCESS) {
                // Closing here, before the throw, leaves no handle open for the failed path.
                impl_->close_all();
                throw std::runtime_error("sys::PersistentKeyList::PersistentKeyList () : Cannot create path.");
            }
        } else if (::RegOpenKeyExA(impl_->last(), part.c_str(), 0, k_key_access, &sub) != ERROR_SUCCESS) {
            impl_->close_all();
            throw std::runtime_error("sys::PersistentKeyList::PersistentKeyList () : Cannot open path.");
        }
        impl_->chain.push_back(sub);
    }
}

PersistentKeyList::~PersistentKeyList() = default;

int PersistentKeyList::read(const std::string& name, std::string& value) const
{
    value.clear();
    char buffer[k_max_value_length + 1] = {};
    DWORD type = 0;
    // size goes in as the buffer's capacity and comes back as the bytes stored; a value longer
    // than the buffer makes the call fail and is refused below.
    DWORD size = sizeof(buffer);
    const LONG res = ::RegQueryValueExA(impl_->last(), name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(buffer), &size);
    if (res != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > sizeof(buffer)) {
        return -1;
    }
    // A stored string need not carry its terminator: take no more than the bytes given.
    std::size_t len = 0;
    while (len < size && buffer[len] != '\0') {
        ++len;
    }
    // A value that fills the whole buffer with no terminator gives len = k_max_value_length + 1
    // and is refused.
    if (len > k_max_value_length) {
        return -1;
    }
    value.assign(buffer, len);
    return 0;
}

int PersistentKeyList::write(const std::string& name, const std::string& value)
{
    // The byte count includes the terminator, so "abc" is stored as 4 bytes.
    const LONG res = ::RegSetValueExA(impl_->last(), name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>(value.size() + 1));
    return res == ERROR_SUCCESS ? 0 : -1;
}

int PersistentKeyList::remove_tree(const std::string& path)
{
    // Path "a//b" becomes Software\a\b; an empty or slash-only path stays "Software".
    std::string sub = "Software";
    for (const std::string& part : split_path(path)) {
        sub += '\\';
        sub += part;
    }
    if (sub == "Software") {
        return -1;  // never the whole Software key
    }
    const LONG res = ::RegDeleteTreeA(HKEY_CURRENT_USER, sub.c_str());
    // A tree that is already missing still goes on to the key deletion, so removing an absent path
    // answers 0.
    if (res == ERROR_SUCCESS || res == ERROR_FILE_NOT_FOUND) {
        // RegDeleteTree empties the key; delete the key itself too.
        const LONG del = ::RegDeleteKeyA(HKEY_CURRENT_USER, sub.c_str());
        return del == ERROR_SUCCESS || del == ERROR_FILE_NOT_FOUND ? 0 : -1;
    }
    return -1;
}

}  // namespace sys
