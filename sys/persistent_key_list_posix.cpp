#include "sys/persistent_key_list.h"

#include <cerrno>
#include <filesystem>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Keys are folders below the configuration base, values are files named after the value
// with the suffix ".value", holding the text exactly. A value is replaced by writing a
// temporary file in the same folder and renaming it over the old one, so a crash leaves
// either the old or the new text, never a mix.

namespace sys {

namespace {

constexpr const char* k_value_suffix = ".value";

bool split_path(const std::string& path, std::vector<std::string>& parts)
{
    std::string part;
    auto flush = [&]() {
        if (part.empty()) {
            return true;
        }
        if (part == "." || part == "..") {
            return false;  // would leave the store
        }
        parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '\0') {
            return false;
        }
        if (c == '/') {
            if (!flush()) {
                return false;
            }
        } else {
            part += c;
        }
    }
    return flush();
}

// The base folder, the stand-in for HKEY_CURRENT_USER\Software: $XDG_CONFIG_HOME when it
// is an absolute path, else $HOME/.config. Empty when neither is usable.
std::string config_base()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config";
    }
    return {};
}

bool is_folder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0700) == 0 ? true : (errno == EEXIST && is_folder(path));
}

// Value names become file names: refuse what would not stay one file of this folder.
bool is_valid_value_name(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\0') {
            return false;
        }
    }
    return true;
}

bool write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

struct PersistentKeyList::Impl {
    std::string folder;  // the last key of the chain
};

PersistentKeyList::PersistentKeyList(const std::string& path, bool create) : impl_(std::make_unique<Impl>())
{
    const char* const open_error = "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.";
    const char* const create_error = "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.";
    std::string folder = config_base();
    if (folder.empty() || !(is_folder(folder) || (create && make_folder(folder)))) {
        throw std::runtime_error(open_error);
    }
    std::vector<std::string> parts;
    if (!split_path(path, parts)) {
        throw std::runtime_error(create ? create_error : open_error);
    }
    for (const std::string& part : parts) {
        folder += '/';
        folder += part;
        if (create) {
            if (!make_folder(folder)) {
                throw std::runtime_error(create_error);
            }
        } else if (!is_folder(folder)) {
            throw std::runtime_error(open_error);
        }
    }
    impl_->folder = folder;
}

PersistentKeyList::~PersistentKeyList() = default;

int PersistentKeyList::read(const std::string& name, std::string& value) const
{
    value.clear();
    if (!is_valid_value_name(name)) {
        return -1;
    }
    const std::string file = impl_->folder + '/' + name + k_value_suffix;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char buffer[k_max_value_length + 1];
    std::size_t len = 0;
    bool ok = true;
    // Read one byte more than allowed to tell a value that is too long.
    while (len < sizeof(buffer)) {
        const ssize_t n = ::read(fd, buffer + len, sizeof(buffer) - len);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        len += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok || len > k_max_value_length) {
        return -1;
    }
    // A text value ends at its first zero byte, as a registry string does.
    std::size_t text_len = 0;
    while (text_len < len && buffer[text_len] != '\0') {
        ++text_len;
    }
    value.assign(buffer, text_len);
    return 0;
}

int PersistentKeyList::write(const std::string& name, const std::string& value)
{
    if (!is_valid_value_name(name)) {
        return -1;
    }
    const std::string file = impl_->folder + '/' + name + k_value_suffix;
    std::string temp = impl_->folder + "/.tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // The registry keeps a string up to its terminator; so does this store.
    const std::string text = value.substr(0, value.find('\0'));
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
}

int PersistentKeyList::remove_tree(const std::string& path)
{
    std::vector<std::string> parts;
    const std::string base = config_base();
    if (base.empty() || !split_path(path, parts) || parts.empty()) {
        return -1;
    }
    std::string folder = base;
    for (const std::string& part : parts) {
        folder += '/' + part;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ec ? -1 : 0;
}

}  // namespace sys
