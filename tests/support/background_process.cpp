#include "support/background_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process.h"

extern char** environ;

namespace fw::test {

BackgroundProcess::BackgroundProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> argvStrings;
    std::vector<char*> argv = ArgumentVector(program, arguments, argvStrings);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errPipe[1]);
    if (spawned != 0) {
        close(errPipe[0]);
        return;
    }
    child_ = child;
    reader_ = std::thread([this, fd = errPipe[0]] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            std::lock_guard guard(mutex_);
            if (got <= 0) {
                errorClosed_ = true;
                received_.notify_all();
                break;
            }
            error_.append(buffer, static_cast<std::size_t>(got));
            received_.notify_all();
        }
        close(fd);
    });
}

BackgroundProcess::~BackgroundProcess() {
    if (child_ > 0 && !exitStatus_) {
        kill(child_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

std::optional<std::string> BackgroundProcess::WaitForLine(std::string_view text,
                                                          std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> line;
    received_.wait_for(lock, timeout, [&] {
        std::size_t begin = 0;
        for (std::size_t end; (end = error_.find('\n', begin)) != std::string::npos; begin = end + 1) {
            const std::string candidate = error_.substr(begin, end - begin);
            if (candidate.find(text) != std::string::npos) {
                line = candidate;
                return true;
            }
        }
        return errorClosed_;
    });
    return line;
}

void BackgroundProcess::Signal(int signalNumber) const {
    if (child_ > 0 && !exitStatus_) {
        kill(child_, signalNumber);
    }
}

std::optional<int> BackgroundProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (child_ <= 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitStatus_) {
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitStatus_;
}

std::string BackgroundProcess::ErrorOutput() const {
    std::lock_guard guard(mutex_);
    return error_;
}

}  // namespace fw::test
