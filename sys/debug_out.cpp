/*
 * Builds the one-line diagnostic for a resource that could not be found and hands it to the
 * platform's debug_out; a null type or name is written as empty.
 */
#include "sys/debug_out.h"

#include <string>

namespace sys {

void report_missing_resource(const char* type, const char* name)
{
    std::string text = "sys::get_resource: Error: couldn't load ressource. Name : ";
    text += name != nullptr ? name : "";
    text += ", Type : ";
    text += type != nullptr ? type : "";
    text += "\n";
    debug_out(text.c_str());
}

}  // namespace sys
