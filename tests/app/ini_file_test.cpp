#include "app/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "util/code_page.h"

namespace fw {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

class IniFileTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::filesystem::path file = dir.path() / "Configuration.ini";
};

TEST_F(IniFileTest, ReadsKeysIgnoringAsciiCaseAndSurroundingBlanks) {
    WriteAll(file,
             "; comment\r\n[Other]\r\nKey=wrong\r\n[  软件设置 ]\r\n  Threads  =  7  \r\nBTRABBIT=真\r\n");
    const Text section = Utf8ToGbk("软件设置");
    WriteAll(file, Utf8ToGbk(ReadAll(file)));
    EXPECT_EQ(ReadIniValue(file, section, "threads"), "7");
    EXPECT_EQ(ReadIniValue(file, section, "Btrabbit"), Utf8ToGbk("真"));
    EXPECT_EQ(ReadIniValue(file, "other", "KEY"), "wrong");
    EXPECT_EQ(ReadIniValue(file, section, "Key"), "");
    EXPECT_EQ(ReadIniValue(file, "missing", "Key"), "");
    EXPECT_EQ(ReadIniValue(dir.path() / "absent.ini", section, "threads"), "");
}

TEST_F(IniFileTest, WritingAKeyLeavesEveryOtherLineAsItWas) {
    const std::string before = "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\nstray line\r\n";
    WriteAll(file, before);
    ASSERT_TRUE(WriteIniValue(file, "a", "X", "9"));
    EXPECT_EQ(ReadAll(file), "; keep me\r\n[A]\r\nX=9\r\n\r\n[B]\r\ny=2\r\nstray line\r\n");
}

TEST_F(IniFileTest, MissingKeyGoesAtTheEndOfItsSectionAndMissingSectionAtTheEndOfTheFile) {
    WriteAll(file, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(WriteIniValue(file, "A", "z", "3"));
    ASSERT_TRUE(WriteIniValue(file, "C", "w", "4"));
    EXPECT_EQ(ReadAll(file), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, CreatesTheFileAndLeavesNoTemporaryBehind) {
    ASSERT_TRUE(WriteIniValue(file, Utf8ToGbk("在线站点"), Utf8ToGbk("手机看片"), Utf8ToGbk("假")));
    EXPECT_EQ(ReadIniValue(file, Utf8ToGbk("在线站点"), Utf8ToGbk("手机看片")), Utf8ToGbk("假"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, AValueInMatchingQuotesLosesThem) {
    WriteAll(file,
             "[A]\r\ndouble=\"x y\"\r\nsingle='z'\r\nopen=\"x\r\nmixed=\"x'\r\nempty=\"\"\r\n"
             "lone=\"\r\nblanks=  \" x \"  \r\ninside=a\"b\"\r\n");
    const struct {
        const char* key;
        const char* value;
    } kCases[] = {
        {"double", "x y"}, {"single", "z"}, {"open", "\"x"},   {"mixed", "\"x'"},
        {"empty", ""},     {"lone", "\""},  {"blanks", " x "}, {"inside", "a\"b\""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ReadIniValue(file, "A", c.key), c.value) << c.key;
    }
}

TEST_F(IniFileTest, LetterCaseFoldsOnlyInAsciiCharactersNotInSecondBytes) {
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes look like "A" and "a".
    const Text upper = "\x81\x41";
    const Text lower = "\x81\x61";
    WriteAll(file, "[" + upper + "]\r\nKey" + upper + "=1\r\n");
    EXPECT_EQ(ReadIniValue(file, upper, "key" + upper), "1");
    EXPECT_EQ(ReadIniValue(file, lower, "key" + upper), "");
    EXPECT_EQ(ReadIniValue(file, upper, "key" + lower), "");
    ASSERT_TRUE(WriteIniValue(file, upper, "Key" + lower, "2"));
    ASSERT_TRUE(WriteIniValue(file, lower, "Key" + upper, "3"));
    EXPECT_EQ(ReadAll(file), "[" + upper + "]\r\nKey" + upper + "=1\r\nKey" + lower + "=2\r\n[" + lower +
                                 "]\r\nKey" + upper + "=3\r\n");
}

TEST_F(IniFileTest, AddedLinesTakeTheFilesLineEnds) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case kCases[] = {
        {"LF file", "[A]\nx=1\n", "[A]\nx=1\nz=3\n[C]\nw=4\n"},
        {"CR LF file", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nz=3\r\n[C]\r\nw=4\r\n"},
        {"CR LF file without a final line end", "[A]\r\nx=1", "[A]\r\nx=1\r\nz=3\r\n[C]\r\nw=4\r\n"},
        {"LF file without a final line end", "; c\n[A]\nx=1", "; c\n[A]\nx=1\nz=3\n[C]\nw=4\n"},
        {"one line without a line end", "[A]", "[A]\r\nz=3\r\n[C]\r\nw=4\r\n"},
    };
    for (const Case& c : kCases) {
        WriteAll(file, c.before);
        ASSERT_TRUE(WriteIniValue(file, "A", "z", "3"));
        ASSERT_TRUE(WriteIniValue(file, "C", "w", "4"));
        EXPECT_EQ(ReadAll(file), c.after) << c.what;
    }
    // A replaced line keeps its own line end, or its lack of one.
    WriteAll(file, "[A]\nx=1\r\ny=2");
    ASSERT_TRUE(WriteIniValue(file, "A", "x", "5"));
    ASSERT_TRUE(WriteIniValue(file, "A", "y", "6"));
    EXPECT_EQ(ReadAll(file), "[A]\nx=5\r\ny=6");
}

TEST_F(IniFileTest, AUtf8ByteOrderMarkMakesTheFileUtf8) {
    const std::string bom = "\xEF\xBB\xBF";
    WriteAll(file, bom + "[A]\r\nx=1\r\n[软件设置]\r\n线程数量=7\r\n");
    EXPECT_EQ(ReadIniValue(file, "A", "x"), "1");
    EXPECT_EQ(ReadIniValue(file, Utf8ToGbk("软件设置"), Utf8ToGbk("线程数量")), "7");
    ASSERT_TRUE(WriteIniValue(file, "a", "X", "2"));
    ASSERT_TRUE(WriteIniValue(file, Utf8ToGbk("软件设置"), Utf8ToGbk("精准搜索"), Utf8ToGbk("真")));
    EXPECT_EQ(ReadAll(file), bom + "[A]\r\nX=2\r\n[软件设置]\r\n线程数量=7\r\n精准搜索=真\r\n");
    EXPECT_EQ(ReadIniValue(file, Utf8ToGbk("软件设置"), Utf8ToGbk("精准搜索")), Utf8ToGbk("真"));
}

TEST_F(IniFileTest, AWriteThatCannotHappenLeavesTheFileIntact) {
    WriteAll(file, "[A]\r\nx=1\r\n");
    EXPECT_FALSE(WriteIniValue(dir.path() / "no-such-folder" / "f.ini", "A", "x", "2"));
    EXPECT_EQ(ReadAll(file), "[A]\r\nx=1\r\n");
}

}  // namespace
}  // namespace fw
