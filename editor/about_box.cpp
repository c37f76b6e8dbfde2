/*
 * Assembles the About text from the DSP's name and version, the build year, the maker lines and
 * the host bridge's interface text, and shows it in a one-button message box. year_of pulls the
 * year out of the build date text.
 */
#include "editor/about_box.h"

#include "basic/c_text.h"
#include "contract/dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "sys/simple_message_box.h"

AboutBox::AboutBox(const fxbase::DspInterface* dsp, fxbase::HostGuiInterface* host_gui, std::string build_date)
    : dsp_(dsp), host_gui_(host_gui), build_date_(std::move(build_date))
{
}

std::string AboutBox::year_of(const std::string& date)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Windows of four characters are tried from the end backwards, so the last run of exactly four
    // digits wins: "v 12 3456" gives "3456". In "12345" every window touches another digit and
    // nothing matches. A text shorter than four skips the loop.
    for (std::size_t end = date.size(); end >= 4; --end) {
        const std::size_t start = end - 4;
        bool four = true;
        for (std::size_t i = start; i < end; ++i) {
            four = four && digit(date[i]);
        }
        const bool alone = (start == 0 || !digit(date[start - 1])) && (end == date.size() || !digit(date[end]));
        if (four && alone) {
            return date.substr(start, 4);
        }
    }
    return std::string();
}

std::string AboutBox::text() const
{
    std::string t;
    if (dsp_ != nullptr) {
        t += dsp_->get_info_str("plugin_name");
        t += "\nVersion  " + basic::fixed_text(dsp_->get_info_num("plugin_version"), 2) + "\n\n";
    }
    // An empty year still leaves the "Built" line.
    t += "Built " + year_of(build_date_) + "\n\n";
    t += std::string(k_maker_name) + "\n\n";
    t += std::string(k_maker_address) + "\n\n";
    if (host_gui_ != nullptr) {
        t += host_gui_->get_info_str("interface_info");
    }
    return t;
}

void AboutBox::show() const
{
    const sys::SimpleMessageBox box("About...", text());
    box.show(sys::SimpleMessageBox::k_buttons_ok, 0);
}
