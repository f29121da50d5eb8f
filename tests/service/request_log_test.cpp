#include "service/request_log.h"

#include <gtest/gtest.h>

namespace fw::service {
namespace {

TEST(RequestLogLine, WritesOnePlainLinePerRequest) {
    const auto time = std::chrono::system_clock::from_time_t(1'740'821'400);  // 2025-03-01 09:30:00 UTC
    EXPECT_EQ(RequestLogLine(time, "127.0.0.1", "POST", "/check", 200, 112),
              "2025-03-01T09:30:00Z 127.0.0.1 \"POST /check\" 200 112");
    EXPECT_EQ(RequestLogLine(time, "", "GET", "/a\"b\\c\r\n\x7F\xE4", 404, 10),
              "2025-03-01T09:30:00Z - \"GET /a\\x22b\\x5Cc\\x0D\\x0A\\x7F\\xE4\" 404 10");
    const std::string line = RequestLogLine(time, "::1", "GET", "/" + std::string(1000, 'x'), 404, 10);
    EXPECT_EQ(line, "2025-03-01T09:30:00Z ::1 \"GET /" + std::string(199, 'x') + "...\" 404 10");
}

}  // namespace
}  // namespace fw::service
