#include "sys/open_url.h"

#include "sys/debug_out.h"

#include <cstring>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace sys {

namespace {

// Children started before; reaped without waiting on each later call so that they do
// not linger as zombies. Only the user-interface thread calls open_url.
std::vector<pid_t>& pending_children()
{
    static std::vector<pid_t> children;
    return children;
}

void reap_finished_children()
{
    auto& children = pending_children();
    for (std::size_t i = 0; i < children.size();) {
        const pid_t res = ::waitpid(children[i], nullptr, WNOHANG);
        if (res == children[i] || res < 0) {
            children[i] = children.back();
            children.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

int open_url(const char* address)
{
    reap_finished_children();
    // An address starting with "-" would be taken for an option of the opener.
    if (address != nullptr && address[0] != '\0' && address[0] != '-') {
        // No shell: the address reaches the opener as one argument, never as a command.
        char program[] = "xdg-open";
        std::vector<char> arg(address, address + std::strlen(address) + 1);
        char* argv[] = {program, arg.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0) {
            pending_children().push_back(pid);
            return 0;
        }
    }
    debug_out("sys::open_url: Error: couldn't open html browser.\n");
    return -1;
}

}  // namespace sys
