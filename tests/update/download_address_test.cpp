#include "update/download_address.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(IsDownloadableAddress, HandsOnOnlyWebAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"https://downloads.example/ferrowind_2.1_amd64.deb", true},
        {"http://127.0.0.1:8080/builds/ferrowind", true},
        {"HTTPS://Downloads.Example/x", true},
        {"https://downloads.example/%E6%96%B0?a=1&b=2#top", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"ftp://downloads.example/x", false},
        {"javascript:alert(1)", false},
        {"magnet:?xt=urn:btih:0000", false},
        {"/usr/bin/ferrowind", false},
        {"https:downloads.example", false},
        {"https://", false},
        {"https:///path", false},
        {"http://host/a b", false},
        {"http://host/a\nb", false},
        {"http://host/\x7F", false},
        {" https://host/", false},
        {"xhttps://host/", false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(IsDownloadableAddress(address), allowed) << address;
    }
}

}  // namespace
}  // namespace fw
