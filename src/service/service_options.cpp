#include "service/service_options.h"

#include <charconv>

namespace fw::service {
namespace {

ServiceOptionsOutcome UsageError(std::string message) {
    return {std::nullopt, std::move(message)};
}

// "HOST:PORT" or "[IPV6]:PORT".
bool ReadListenAddress(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false;  // an IPv6 address needs its brackets
    }
    const std::string portText = text.substr(colon + 1);
    const char* end = portText.data() + portText.size();
    const auto [stop, error] = std::from_chars(portText.data(), end, port);
    return !host.empty() && !portText.empty() && error == std::errc() && stop == end && port >= 0 &&
           port <= 65535;
}

}  // namespace

std::string ServiceUsageText() {
    return "Usage: ferrowind-update-service --releases DIR [--listen ADDRESS:PORT]\n"
           "\n"
           "Serves the update check (POST /check) and the release notes (GET /notes) of the program from a\n"
           "release folder, read afresh for every request:\n"
           "  DIR/builds/NAME     the current build of the program file NAME (its MD5 is computed here)\n"
           "  DIR/manifest.json   {\"NAME\": \"download URL\", ...}\n"
           "  DIR/notes.txt       the release notes in UTF-8; absent or empty: none\n"
           "\n"
           "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; [::1]:8080 for IPv6; port 0: "
           "any)\n"
           "  --help                 show this help\n"
           "  --version              show the version\n"
           "\n"
           "One log line per request goes to standard error. SIGTERM or SIGINT stops the service.\n";
}

ServiceOptionsOutcome ParseServiceOptions(const std::vector<std::string>& arguments) {
    ServiceOptions options;
    bool releasesGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::optional<std::string> value;
        if (const auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument.resize(equals);
        }
        auto takeValue = [&]() -> bool {
            if (!value && i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            return value.has_value();
        };
        if ((argument == "--help" || argument == "-h") && !value) {
            options.help = true;
        } else if (argument == "--version" && !value) {
            options.version = true;
        } else if (argument == "--releases") {
            if (!takeValue() || value->empty()) {
                return UsageError("--releases needs a folder");
            }
            options.releases = *value;
            releasesGiven = true;
        } else if (argument == "--listen") {
            if (!takeValue() || !ReadListenAddress(*value, options.host, options.port)) {
                return UsageError("--listen takes ADDRESS:PORT");
            }
        } else {
            return UsageError("unknown argument: " + arguments[i]);
        }
    }
    if (!options.help && !options.version && !releasesGiven) {
        return UsageError("--releases DIR is required");
    }
    return {options, {}};
}

}  // namespace fw::service
