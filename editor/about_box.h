#pragma once
// The About box: the plug-in's name and version, the year it was built, the maker and
// the plug-in interface it speaks. Editor's window thread.

#include <string>

namespace fxbase {
class DspInterface;
class HostGuiInterface;
}  // namespace fxbase

class AboutBox {
public:
    static constexpr const char* k_maker_name = "Tessarine";
    static constexpr const char* k_maker_address = "https://kestrel.example/";

    // Reads the DSP's "plugin_name" and "plugin_version" and the host bridge's
    // "interface_info" (either may be null: its part stays empty). `build_date` is a
    // date text that ends with the year ("Mmm dd yyyy", as the compiler writes it).
    AboutBox(const fxbase::DspInterface* dsp, fxbase::HostGuiInterface* host_gui,
             std::string build_date = __DATE__);

    // The last four-digit number in `date`, or an empty text.
    static std::string year_of(const std::string& date);
    std::string text() const;
    // Shows the text in a box titled "About..." with an OK button.
    void show() const;

private:
    const fxbase::DspInterface* dsp_;
    fxbase::HostGuiInterface* host_gui_;
    std::string build_date_;
};
