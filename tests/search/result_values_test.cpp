#include "search/result_values.h"

#include <gtest/gtest.h>

#include "util/code_page.h"

namespace fw {
namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = kKiB * 1024;
constexpr double kGiB = kMiB * 1024;

TEST(SizeInBytes, ReadsNumberAndUnitWithOrWithoutIAndBlank) {
    const std::pair<const char*, double> cases[] = {
        {"700 MB", 700 * kMiB}, {"1.5 GB", 1.5 * kGiB}, {"2 GB", 2 * kGiB}, {"1.5GB", 1.5 * kGiB},
        {"2 GiB", 2 * kGiB},    {"512KiB", 512 * kKiB}, {"12 B", 12},       {"1 TB", kGiB * 1024},
        {"3.2 gb", 3.2 * kGiB}, {" 4 mb ", 4 * kMiB},   {"1,024 MB", kGiB}, {"0 B", 0},
    };
    for (const auto& [text, bytes] : cases) {
        const auto read = SizeInBytes(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_DOUBLE_EQ(*read, bytes) << text;
    }
    EXPECT_LT(*SizeInBytes("700 MB"), *SizeInBytes("1.5 GB"));
    EXPECT_LT(*SizeInBytes("1.5 GB"), *SizeInBytes("2 GB"));
}

TEST(SizeInBytes, KnowsNoOtherText) {
    for (const char* text :
         {"", "GB", "大小未知", "1.5 XB", "1.5", "1..5 GB", "1.5 GB extra", "-1 GB", "1.5 G B", "1.5 iB"}) {
        EXPECT_FALSE(SizeInBytes(Utf8ToGbk(text)).has_value()) << text;
    }
}

TEST(LeadingCount, ReadsTheWholeNumberAtTheStart) {
    EXPECT_EQ(LeadingCount("994"), 994);
    EXPECT_EQ(LeadingCount(" 12 次"), 12);
    EXPECT_EQ(LeadingCount("0"), 0);
    EXPECT_FALSE(LeadingCount("热").has_value());
    EXPECT_FALSE(LeadingCount("").has_value());
    EXPECT_FALSE(LeadingCount("99999999999999999999999").has_value());
}

TEST(DateKey, ReadsDatesAndTimesAsNumbersThatSortLikeThem) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"2026-11-11", 20261111000000},       {"2026/11/11", 20261111000000},
        {"2026.1.5", 20260105000000},         {"2026年11月11日", 20261111000000},
        {"2026-11-11 08:30", 20261111083000}, {"2026-11-11 23:59:59", 20261111235959},
        {"2024-02-29", 20240229000000},       {" 2019-02-24 ", 20190224000000},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(DateKey(Utf8ToGbk(text)), key) << text;
    }
    EXPECT_LT(*DateKey("2026-11-11 08:30"), *DateKey("2026-11-12"));
}

TEST(DateKey, KnowsNoOtherTextNorImpossibleDates) {
    for (const char* text :
         {"", "昨天", "3天前", "2026-13-01", "2026-02-30", "2023-02-29", "2026-11", "26-11-11", "2026-11/11",
          "2026-11-11 25:00", "2026-11-11 12", "2026-11-11 abc"}) {
        EXPECT_FALSE(DateKey(Utf8ToGbk(text)).has_value()) << text;
    }
}

TEST(InfoHashOf, FindsTheSameTorrentWhateverTheCaseAndEncoding) {
    const Text hex = "c0fd3d108ffb31435b540bf5eb4a6a16a0a3b8c1";
    const char* links[] = {
        "magnet:?xt=urn:btih:C0FD3D108FFB31435B540BF5EB4A6A16A0A3B8C1",
        "magnet:?xt=urn:btih:c0fd3d108ffb31435b540bf5eb4a6a16a0a3b8c1&dn=Movie&tr=udp%3A%2F%2Ftracker",
        "magnet:?xt=urn%3Abtih%3AC0FD3D108FFB31435B540BF5EB4A6A16A0A3B8C1",
        "MAGNET:?XT=URN:BTIH:C0FD3D108FFB31435B540BF5EB4A6A16A0A3B8C1",
        // The same 20 bytes in base32.
        "magnet:?xt=urn:btih:YD6T2EEP7MYUGW2UBP26WSTKC2QKHOGB",
        "magnet:?xt=urn:btih:yd6t2eep7myugw2ubp26wstkc2qkhogb&dn=x",
    };
    for (const char* link : links) {
        EXPECT_EQ(InfoHashOf(link), hex) << link;
    }
}

TEST(InfoHashOf, KnowsNoHashInOtherLinks) {
    for (const char* link :
         {"", "magnet:?xt=urn:sha1:ABC", "magnet:?xt=urn:btih:ABC",
          "magnet:?xt=urn:btih:C0FD3D108FFB31435B540BF5EB4A6A16A0A3B8CZ",
          "magnet:?xt=urn:btih:YD6T2EEP7MYUGW2UBP26WSTKC2QKHOG1", "http://example.org/x.torrent"}) {
        EXPECT_FALSE(InfoHashOf(link).has_value()) << link;
    }
}

}  // namespace
}  // namespace fw
