#pragma once

// One log line per request:
//     2025-03-01T09:30:00Z 127.0.0.1 "POST /check" 200 112
// time (UTC), client address, method and path (never the query, which carries the key), status and the
// answer's body bytes. Bytes the client chose are written so that a line stays one line of plain ASCII:
// control characters, '"', '\' and bytes of 0x80 and above as \xHH; a path longer than 200 bytes is cut
// and ends in "...". Pure; safe on any thread.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace fw::service {

std::string RequestLogLine(std::chrono::system_clock::time_point time, std::string_view clientAddress,
                           std::string_view method, std::string_view path, int status, std::size_t bodyBytes);

}  // namespace fw::service
