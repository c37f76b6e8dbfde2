/*
 * Each function reads or writes one option in the per-user store, opening its own
 * sys::PersistentKeyList with creation allowed. When a read finds no usable value, the caller's
 * value is written back, so the next read finds a valid one.
 */
#include "basic/persistent_option.h"

#include "basic/c_text.h"
#include "sys/persistent_key_list.h"

#include <stdexcept>

namespace basic {

int read_persistent_choice(const std::string& key_path, const std::string& name,
                           const std::vector<std::string>& allowed, int current)
{
    try {
        sys::PersistentKeyList key(key_path, true);
        std::string value;
        if (key.read(name, value) == 0) {
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                if (value == allowed[i]) {
                    return static_cast<int>(i);
                }
            }
        }
        // A current index outside allowed names no text, so nothing is written: the bad stored
        // value stays and current is still answered.
        if (current >= 0 && static_cast<std::size_t>(current) < allowed.size()) {
            key.write(name, allowed[static_cast<std::size_t>(current)]);
        }
    } catch (const std::runtime_error&) {
    }
    return current;
}

int read_persistent_int(const std::string& key_path, const std::string& name, int lo, int hi, int current)
{
    try {
        sys::PersistentKeyList key(key_path, true);
        std::string value;
        if (key.read(name, value) == 0 && !value.empty()) {
            int parsed = 0;
            // The upper bound is exclusive: with lo 0 and hi 10, a stored "10" is refused and
            // replaced by current.
            if (parse_int(value, parsed) && parsed >= lo && parsed < hi) {
                return parsed;
            }
        }
        key.write(name, std::to_string(current));
    } catch (const std::runtime_error&) {
    }
    return current;
}

int write_persistent_text(const std::string& key_path, const std::string& name, const std::string& text)
{
    try {
        sys::PersistentKeyList key(key_path, true);
        return key.write(name, text);
    } catch (const std::runtime_error&) {
        return -1;
    }
}

}  // namespace basic
