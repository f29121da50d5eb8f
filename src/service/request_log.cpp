#include "service/request_log.h"

#include <ctime>

namespace fw::service {
namespace {

constexpr std::size_t kMaxLoggedBytes = 200;

std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    const bool cut = text.size() > kMaxLoggedBytes;
    for (const char c : cut ? text.substr(0, kMaxLoggedBytes) : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return cut ? out + "..." : out;
}

std::string UtcTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

std::string RequestLogLine(std::chrono::system_clock::time_point time, std::string_view clientAddress,
                           std::string_view method, std::string_view path, int status,
                           std::size_t bodyBytes) {
    return UtcTime(time) + " " + Printable(clientAddress.empty() ? "-" : clientAddress) + " \"" +
           Printable(method) + " " + Printable(path) + "\" " + std::to_string(status) + " " +
           std::to_string(bodyBytes);
}

}  // namespace fw::service
