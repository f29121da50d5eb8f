#include "app/search_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "util/code_page.h"

namespace fw {
namespace {

TEST(SearchHistory, KeepsTheLastTwentyKeywordsNewestFirstWithoutRepeats) {
    test::TempDir folder;
    const auto ini = folder.path() / "配置" / "Ferrowind" / "Configuration.ini";
    EXPECT_TRUE(ReadSearchHistory(ini).empty());
    for (int i = 1; i <= 25; ++i) {
        RememberKeyword(ini, Utf8ToGbk("电影" + std::to_string(i)));
    }
    RememberKeyword(ini, Utf8ToGbk("电影10"));  // searched again: first, and only once
    const std::vector<Text> keywords = ReadSearchHistory(ini);
    ASSERT_EQ(keywords.size(), 20u);
    EXPECT_EQ(GbkToUtf8(keywords[0]), "电影10");
    EXPECT_EQ(GbkToUtf8(keywords[1]), "电影25");
    EXPECT_EQ(GbkToUtf8(keywords[19]), "电影6");  // 10 moved up, so nothing more dropped
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), Utf8ToGbk("电影10")), 1);
}

TEST(SearchHistory, ClearingLeavesTheOtherSettingsAlone) {
    test::TempDir folder;
    const auto ini = folder.path() / "Configuration.ini";
    {
        std::ofstream out(ini, std::ios::binary);
        out << Utf8ToGbk("[软件设置]\r\n线程数量=7\r\n");
    }
    RememberKeyword(ini, "abc");
    RememberKeyword(ini, "   ");  // blanks only: not kept
    ASSERT_EQ(ReadSearchHistory(ini), std::vector<Text>{"abc"});
    ClearSearchHistory(ini);
    EXPECT_TRUE(ReadSearchHistory(ini).empty());
    std::ifstream in(ini, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(GbkToUtf8(text.str()).rfind("[软件设置]\r\n线程数量=7\r\n", 0), 0u);
}

}  // namespace
}  // namespace fw
