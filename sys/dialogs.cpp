/*
 * Keeps the user-interface thread's dialog state: the test fake that dialogs() prefers over the
 * platform's, and the modal pump with its context. Also builds the Windows filter string.
 */
#include "sys/dialogs.h"

namespace sys {

namespace {

// Only the user-interface thread runs dialogs, and tests install their fake there.
Dialogs* g_override = nullptr;
ModalPump g_pump = nullptr;
void* g_pump_context = nullptr;

}  // namespace

Dialogs& dialogs()
{
    return g_override != nullptr ? *g_override : platform_dialogs();
}

Dialogs* override_dialogs(Dialogs* fake)
{
    Dialogs* previous = g_override;
    g_override = fake;
    return previous;
}

void set_modal_pump(ModalPump pump, void* context)
{
    g_pump = pump;
    // The context is dropped with the pump, so a later pump never receives a stale one.
    g_pump_context = pump != nullptr ? context : nullptr;
}

void run_modal_pump()
{
    if (g_pump != nullptr) {
        g_pump(g_pump_context);
    }
}

std::string file_filter_text(const std::deque<std::pair<std::string, std::string>>& filters)
{
    std::string text;
    for (const auto& [name, pattern] : filters) {
        text += name;
        text += '\0';
        for (char c : pattern) {
            text += c == ',' ? ';' : c;
        }
        text += '\0';
    }
    // Example: {"Text", "*.txt,*.md"} becomes "Text", zero, "*.txt;*.md", zero, then the final
    // zero.
    text += '\0';
    return text;
}

}  // namespace sys
