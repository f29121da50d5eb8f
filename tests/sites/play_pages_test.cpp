#include "sites/play/play_pages.h"

#include <gtest/gtest.h>

#include "util/code_page.h"

namespace fw {
namespace {

TEST(PlayPages, SearchHitsGiveTitleAndDetailAddressInPageOrder) {
    const Text page = Utf8ToGbk(
        "<ul><li><h3><a href=\"/v/1.html\">流浪地球</a></h3></li>\n"
        "<li><h3><a href=\"/v/2.html\">流浪地球2</a></h3></li>\n"
        "<li><h3><a href=/v/3.html>无引号</a></h3></li></ul>");
    const std::vector<SearchHit> hits = ReadSearchHits(page, "http://site");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].title, Utf8ToGbk("流浪地球"));
    EXPECT_EQ(hits[0].detailAddress, "http://site/v/1.html");
    EXPECT_EQ(hits[1].detailAddress, "http://site/v/2.html");
    // A hit without "href=\"" gives the base address alone, and one without "\">" no title.
    EXPECT_EQ(hits[2].detailAddress, "http://site");
    EXPECT_EQ(hits[2].title, "");
    EXPECT_TRUE(ReadSearchHits("", "http://site").empty());
}

TEST(PlayPages, SevenDdsRowsComeFromEveryTitledLink) {
    const Text page =
        "<a title='HD' href='play/1-1.html' target='_blank'>HD</a>"
        "<a title='BD' href='play/1-2.html' target='_blank'>BD</a>";
    const std::vector<PlayResult> rows = Read7ddsPlayLinks(page, "T", "http://7dds/");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "T");
    EXPECT_EQ(rows[0].label, "HD");
    EXPECT_EQ(rows[0].site, "7DDS");
    EXPECT_EQ(rows[0].address, "http://7dds/play/1-1.html");
    EXPECT_EQ(rows[1].label, "BD");
}

TEST(PlayPages, LexiangRowsComeFromTheFirstPlayListOnly) {
    const Text page =
        "<ul><li><a href=\"/p/1-1.html\">第01集</a></li> <li><a href=\"/p/1-2.html\">第02集</a></li> </ul>"
        "<ul><li><a href=\"/p/2-1.html\">other</a></li> </ul>";
    const std::vector<PlayResult> rows = ReadLexiangPlayLinks(Utf8ToGbk(page), "T", "http://lx");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].address, "http://lx/p/1-1.html");
    EXPECT_EQ(rows[0].label, Utf8ToGbk("第01集"));
    EXPECT_EQ(rows[0].site, Utf8ToGbk("乐享电影网"));
    EXPECT_TRUE(ReadLexiangPlayLinks("<p>no list</p>", "T", "http://lx").empty());
}

}  // namespace
}  // namespace fw
