#pragma once
// Opening a web page in the user's browser.

namespace sys {

// Asks the system to open `address` (an http or https address) with the user's browser
// and does not wait for it. 0 on success; -1 on failure, with "sys::open_url: Error:
// couldn't open html browser.\n" on the debugger output. User-interface thread.
int open_url(const char* address);

}  // namespace sys
