// Reads arbitrary bytes as a setting text. Whatever reads without error must write and
// read back to the same text; a partly read root must still write without harm.
#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b)
{
    std::fprintf(stderr, "key text round trip: %s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    basic::ConfKeyFactory factory;
    const auto key = factory.create_from_text(text);
    const int error = factory.get_error();
    if (error > 0)
        fail("positive error code", std::to_string(error), {});
    if (!key)
        return 0;

    // Names and values that came out of the reader are always writable.
    const std::string first = key->write_to_string();
    if (error != 0)
        return 0;

    if (key->clone()->write_to_string() != first)
        fail("clone writes differently", first, key->clone()->write_to_string());

    const auto again = factory.create_from_text(first);
    if (factory.get_error() != 0 || !again)
        fail(("written text does not read back, code " + std::to_string(factory.get_error())).c_str(), first, {});
    const std::string second = again->write_to_string();
    if (second != first)
        fail("written text reads back differently", first, second);
    return 0;
}
