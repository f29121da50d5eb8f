#pragma once

// A program of the project running in the background while a test talks to it, its standard error read
// as it comes. The destructor kills it if it still runs.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw::test {

class BackgroundProcess {
  public:
    BackgroundProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool Started() const { return child_ > 0; }

    // The first line of standard error that contains `text`; nullopt when none came in time or the
    // program closed its standard error first.
    std::optional<std::string> WaitForLine(std::string_view text, std::chrono::milliseconds timeout);

    void Signal(int signalNumber) const;

    // The exit status; -1 when a signal ended it; nullopt when it still runs after `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // Everything it wrote to standard error so far.
    std::string ErrorOutput() const;

  private:
    pid_t child_ = -1;
    std::optional<int> exitStatus_;
    mutable std::mutex mutex_;
    std::condition_variable received_;
    std::string error_;
    bool errorClosed_ = false;
    std::thread reader_;
};

}  // namespace fw::test
