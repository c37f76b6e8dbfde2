// Removing the renderer's temporary files when a signal ends the process. The handler
// only calls unlink, signal and raise, which are safe inside a signal handler.
#include "tools/render/output_file.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace host {

namespace {

// A render writes at most an audio file and a state file at once.
constexpr int k_slots = 8;
constexpr std::size_t k_path_bytes = 4096;
char g_paths[k_slots][k_path_bytes];
volatile std::sig_atomic_t g_used[k_slots];
bool g_installed = false;

void on_signal(int signal_number)
{
    for (int i = 0; i < k_slots; ++i) {
        if (g_used[i] != 0) {
            ::unlink(g_paths[i]);
        }
    }
    // Ends the process the way the signal would have, so the caller sees it.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

}  // namespace

void remove_on_signal(const std::string& path)
{
    if (!g_installed) {
        struct sigaction action = {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old = {};
            // A signal the caller chose to ignore (nohup) stays ignored.
            if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
                sigaction(s, &action, nullptr);
            }
        }
        g_installed = true;
    }
    if (path.size() >= k_path_bytes) {
        return;
    }
    for (int i = 0; i < k_slots; ++i) {
        if (g_used[i] == 0) {
            std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
            g_used[i] = 1;
            return;
        }
    }
}

void forget_on_signal(const std::string& path)
{
    for (int i = 0; i < k_slots; ++i) {
        if (g_used[i] != 0 && path == g_paths[i]) {
            g_used[i] = 0;
        }
    }
}

}  // namespace host
