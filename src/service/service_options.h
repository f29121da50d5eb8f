#pragma once

// ferrowind-update-service's command line:
//     ferrowind-update-service --releases DIR [--listen ADDRESS:PORT]
// ADDRESS:PORT defaults to 127.0.0.1:8080; an IPv6 address is written in brackets ("[::1]:8080"); port 0
// takes any free port (the log's first line names it).

#include <optional>
#include <string>
#include <vector>

namespace fw::service {

struct ServiceOptions {
    bool help = false;
    bool version = false;
    std::string releases;
    std::string host = "127.0.0.1";
    int port = 8080;
};

struct ServiceOptionsOutcome {
    std::optional<ServiceOptions> options;  // empty on a usage error
    std::string error;
};

ServiceOptionsOutcome ParseServiceOptions(const std::vector<std::string>& arguments);

std::string ServiceUsageText();

}  // namespace fw::service
