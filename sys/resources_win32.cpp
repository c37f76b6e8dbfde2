/*
 * Finds a resource in the module that contains this code, located by the address of own_module,
 * through FindResourceA, LoadResource and LockResource. The answered pointer points into the
 * module's loaded image, with the size from SizeofResource. A null type or name, or any failing
 * step, reports the missing resource and answers an empty ResourceData.
 */
#include "sys/resources.h"

#include "sys/debug_out.h"

#include <windows.h>

namespace sys {
namespace {

// The module (DLL or test program) that carries the resources: the one this code is in.
HMODULE own_module()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&own_module), &module);
    return module;
}

}  // namespace

ResourceData get_resource(const char* type, const char* name)
{
    if (type != nullptr && name != nullptr) {
        HMODULE module = own_module();
        HRSRC info = ::FindResourceA(module, name, type);
        if (info != nullptr) {
            HGLOBAL handle = ::LoadResource(module, info);
            const DWORD size = ::SizeofResource(module, info);
            const void* data = handle != nullptr ? ::LockResource(handle) : nullptr;
            if (data != nullptr) {
                return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)};
            }
        }
    }
    report_missing_resource(type, name);
    return {};
}

}  // namespace sys
