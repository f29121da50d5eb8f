#include "service/service_options.h"

#include <gtest/gtest.h>

namespace fw::service {
namespace {

TEST(ParseServiceOptions, ReadsTheReleasesFolderAndTheListenAddress) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string releases;
        std::string host;
        int port;
    };
    const Case cases[] = {
        {{"--releases", "/srv/rel"}, true, "/srv/rel", "127.0.0.1", 8080},
        {{"--releases=/srv/rel", "--listen", "0.0.0.0:80"}, true, "/srv/rel", "0.0.0.0", 80},
        {{"--listen=[::1]:0", "--releases", "r"}, true, "r", "::1", 0},
        {{"--releases", "r", "--listen", "localhost:65535"}, true, "r", "localhost", 65535},
        {{}, false, "", "", 0},
        {{"--releases"}, false, "", "", 0},
        {{"--releases="}, false, "", "", 0},
        {{"--releases", "r", "--listen", "8080"}, false, "", "", 0},
        {{"--releases", "r", "--listen", ":8080"}, false, "", "", 0},
        {{"--releases", "r", "--listen", "h:65536"}, false, "", "", 0},
        {{"--releases", "r", "--listen", "h:-1"}, false, "", "", 0},
        {{"--releases", "r", "--listen", "h:80x"}, false, "", "", 0},
        {{"--releases", "r", "--listen", "::1:80"}, false, "", "", 0},
        {{"--releases", "r", "extra"}, false, "", "", 0},
    };
    for (const Case& c : cases) {
        const ServiceOptionsOutcome outcome = ParseServiceOptions(c.arguments);
        ASSERT_EQ(outcome.options.has_value(), c.ok) << testing::PrintToString(c.arguments);
        if (c.ok) {
            EXPECT_EQ(outcome.options->releases, c.releases);
            EXPECT_EQ(outcome.options->host, c.host);
            EXPECT_EQ(outcome.options->port, c.port);
        } else {
            EXPECT_FALSE(outcome.error.empty());
        }
    }
    EXPECT_TRUE(ParseServiceOptions({"--version"}).options->version);
    EXPECT_TRUE(ParseServiceOptions({"--help"}).options->help);
}

}  // namespace
}  // namespace fw::service
