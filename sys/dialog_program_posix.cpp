#include "sys/dialog_program_posix.h"

#include "sys/dialogs.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sys {

namespace {

constexpr int k_poll_ms = 20;

// Closes the descriptor it holds when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

bool is_executable_file(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The spawn settings, released when it goes.
class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

// Waits for the end of `pid` without blocking: true once it is reaped (or cannot be,
// when the host lets the system reap its children), with its status in `result`.
bool reap(pid_t pid, DialogProgramResult& result)
{
    int status = 0;
    pid_t res = 0;
    do {
        res = ::waitpid(pid, &status, WNOHANG);
    } while (res < 0 && errno == EINTR);
    if (res == 0) {
        return false;
    }
    if (res == pid && WIFEXITED(status)) {
        result.started = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (res == pid) {
        result.started = true;  // killed by a signal
    }
    return true;
}

}  // namespace

std::string find_dialog_program(const char* name)
{
    const char* path = std::getenv("PATH");
    if (name == nullptr || name[0] == '\0' || path == nullptr) {
        return {};
    }
    const std::string folders(path);
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        if (end > start) {
            std::string candidate = folders.substr(start, end - start);
            candidate += '/';
            candidate += name;
            if (is_executable_file(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

DialogProgramResult run_dialog_program(const std::vector<std::string>& argv, const std::string& input,
                                       std::size_t max_output)
{
    DialogProgramResult result;
    if (argv.empty()) {
        return result;
    }
    int out_pipe[2] = {-1, -1};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        return result;
    }
    Fd out_read(out_pipe[0]);
    Fd out_write(out_pipe[1]);
    // The text goes in through a socket rather than a pipe: a program that exits without
    // reading it then makes send() fail, where a pipe would raise SIGPIPE in the host.
    Fd in_ours;
    Fd in_theirs;
    if (!input.empty()) {
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            return result;
        }
        in_ours.reset(pair[0]);
        in_theirs.reset(pair[1]);
        ::shutdown(in_ours.get(), SHUT_RD);
    }

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), STDOUT_FILENO);
    if (in_theirs.get() >= 0) {
        ::posix_spawn_file_actions_adddup2(&setup.actions, in_theirs.get(), STDIN_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The host's other descriptors (audio devices, sockets) are none of the program's business.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // The host may block or ignore signals; the program starts with the usual ones.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::vector<char>> storage;
    storage.reserve(argv.size());
    std::vector<char*> args;
    for (const std::string& a : argv) {
        storage.emplace_back(a.begin(), a.end());
        storage.back().push_back('\0');
        args.push_back(storage.back().data());
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ) != 0) {
        return result;
    }
    out_write.reset();
    in_theirs.reset();
    if (in_ours.get() >= 0) {
        ::fcntl(in_ours.get(), F_SETFL, ::fcntl(in_ours.get(), F_GETFL) | O_NONBLOCK);
    }

    ::fcntl(out_read.get(), F_SETFL, ::fcntl(out_read.get(), F_GETFL) | O_NONBLOCK);
    if (in_ours.get() >= 0) {
        ::fcntl(in_ours.get(), F_SETFL, ::fcntl(in_ours.get(), F_GETFL) | O_NONBLOCK);
    }

    std::size_t written = 0;
    // Reads what the pipe holds now; closes it at its end.
    auto read_output = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(out_read.get(), buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room = max_output - std::min(max_output, result.output.size());
                const std::size_t take = std::min(room, static_cast<std::size_t>(n));
                result.output.append(buffer, take);
                result.output_cut = result.output_cut || take < static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n == 0 || errno != EAGAIN) {
                out_read.reset();
            }
            return;
        }
    };
    auto write_input = [&] {
        const ssize_t n =
            ::send(in_ours.get(), input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        }
        if (written == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            in_ours.reset();  // the end of the text, or a reader that left
        }
    };

    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        if (out_read.get() >= 0) {
            fds[count++] = {out_read.get(), POLLIN, 0};
        }
        if (in_ours.get() >= 0) {
            fds[count++] = {in_ours.get(), POLLOUT, 0};
        }
        const int ready = ::poll(count > 0 ? fds : nullptr, count, k_poll_ms);
        if (ready < 0 && errno != EINTR) {
            out_read.reset();  // cannot wait on them: wait for the end alone
            in_ours.reset();
        }
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            if (fds[i].events == POLLIN) {
                read_output();
            } else {
                write_input();
            }
        }
        run_modal_pump();
        // Once the program has ended, the pipe holds all it wrote (a child it left behind
        // may keep the pipe open: nothing more is waited for).
        if (reap(pid, result)) {
            if (out_read.get() >= 0) {
                read_output();
            }
            break;
        }
    }
    return result;
}

}  // namespace sys
