// ferrowind-update-service: the publisher's side of the program's update check.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "service/release_folder.h"
#include "service/service_options.h"
#include "service/update_service.h"

namespace {

void WriteLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fw::service;
    const ServiceOptionsOutcome parsed = ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "ferrowind-update-service: " << parsed.error << "\n\n" << ServiceUsageText();
        return 2;
    }
    const ServiceOptions& options = *parsed.options;
    if (options.help) {
        std::cout << ServiceUsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "ferrowind-update-service " FW_VERSION "\n";
        return 0;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(options.releases, error)) {
        WriteLine("ferrowind-update-service: no release folder " + options.releases);
        return 1;
    }

    // SIGTERM and SIGINT are taken by one thread only, which stops the service; every other thread (the
    // server's included, which inherit this mask) leaves them blocked. A client that goes away must not
    // end the process either.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    UpdateService service(options.releases, WriteLine);
    if (!service.Bind(options.host, options.port)) {
        WriteLine("ferrowind-update-service: cannot listen on " + options.host + ":" +
                  std::to_string(options.port));
        return 1;
    }
    WriteLine("ferrowind-update-service " FW_VERSION " serving " + options.releases + " on " + options.host +
              ":" + std::to_string(service.Port()));
    for (const std::string& problem : ReleaseFolder(options.releases).Problems()) {
        WriteLine("warning: " + problem);
    }

    std::atomic<bool> ended{false};
    std::thread stopper([&service, &ended, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (!ended) {
            WriteLine(std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
            service.Stop();
        }
    });

    const bool served = service.Run();
    // The stopper may still be inside Stop(), or waiting if the service ended otherwise: wake it and wait
    // for it before the service goes away.
    ended = true;
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    WriteLine("stopped");
    return served ? 0 : 1;
}
