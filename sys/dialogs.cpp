#include "sys/dialogs.h"

namespace sys {

namespace {

// Only the user-interface thread runs dialogs, and tests install their fake there.
Dialogs* g_override = nullptr;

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

}  // namespace sys
