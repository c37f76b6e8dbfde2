/*
 * GetModuleHandleExA, given get_module_dir's own address, finds the module holding this code
 * without changing its reference count; its file name is then cut at the last separator.
 */
#include "sys/module_dir.h"

#include <windows.h>

namespace sys {

std::string get_module_dir()
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(&get_module_dir), &module)) {
        return {};
    }
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH may mean a cut name, so it is refused.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    const std::string text(path, length);
    const std::size_t separator = text.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : text.substr(0, separator);
}

}  // namespace sys
