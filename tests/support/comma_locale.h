#pragma once
// Runs a test under a comma-decimal locale, as a host does that calls setlocale with the
// user's German locale, and restores the previous locale afterwards. scripts/install-deps.sh
// generates the locale; a test skips (saying why) only when the system cannot set it.

#include <clocale>
#include <string>

namespace test_support {

class CommaLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    CommaLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old != nullptr ? old : "C";
        ok_ = std::setlocale(LC_ALL, kName) != nullptr && std::localeconv()->decimal_point[0] == ',';
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether the comma-decimal locale is in force.
    bool ok() const { return ok_; }
    static const char* skip_reason() { return "the locale de_DE.UTF-8 cannot be set here (scripts/install-deps.sh generates it)"; }

private:
    std::string saved_;
    bool ok_ = false;
};

}  // namespace test_support
