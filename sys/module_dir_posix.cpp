/*
 * dladdr on get_module_dir's own address names the file holding this code; the folder is the text
 * before its last '/'.
 */
#include "sys/module_dir.h"

#include <dlfcn.h>

namespace sys {

std::string get_module_dir()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&get_module_dir), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.find_last_of('/');
    // For example, "/opt/p/lib.so" gives "/opt/p", while "/lib.so" and a bare name give empty.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace sys
