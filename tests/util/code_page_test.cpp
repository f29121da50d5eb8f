/*
 * Checks conversions between UTF-8, GBK (code page 936), 16-bit wide text and percent-encoding. A
 * character GBK cannot hold, or a byte that forms no valid character, becomes a single '?'. The
 * rest of the text converts unchanged around it. A zero byte ends the text. TextToWide and
 * WideToText take a code page number, and an unknown number gives empty output. UrlEncode may
 * convert GBK input to UTF-8 first and may leave some bytes unencoded.
 */
#include "util/code_page.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// "what" labels a failure. utf8 and gbk must convert into each other exactly, in both directions.
struct ConversionCase {
    const char* what;
    std::string utf8;
    std::string gbk;
};

// Pairs that convert both ways, byte for byte as code page 936 gives them.
const ConversionCase kRoundTrips[] = {
    {"empty", "", ""},
    {"ASCII", "abc 123 <a href=\"x\">", "abc 123 <a href=\"x\">"},
    {"euro sign at 0x80", "\xE2\x82\xAC", "\x80"},
    {"ideographic space", "\xE3\x80\x80", "\xA1\xA1"},
    {"Chinese", "流浪地球", "\xC1\xF7\xC0\xCB\xB5\xD8\xC7\xF2"},
    {"full-width colon", "：", "\xA3\xBA"},
    {"middle dot", "\xC2\xB7", "\xA1\xA4"},
    {"em dash", "\xE2\x80\x94", "\xA1\xAA"},
};

TEST(CodePage, ConvertsBothWaysAsCodePage936) {
    for (const ConversionCase& c : kRoundTrips) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.what;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.what;
    }
}

TEST(CodePage, CharactersGbkLacksBecomeQuestionMarks) {
    // The three-byte character becomes one '?', and the digits and letters on either side are
    // kept.
    EXPECT_EQ(Utf8ToGbk("1.5\xEA\xB0\x80GB"), "1.5?GB");  // a Hangul syllable
    EXPECT_EQ(Utf8ToGbk("\xE3\x83\xBB"), "?");            // katakana middle dot
}

// Format and variation characters that GBK lacks are substitutes like any other, never dropped.
TEST(CodePage, DefaultIgnorableCharactersGbkLacksBecomeQuestionMarksToo) {
    const struct {
        const char* what;
        const char* utf8;
    } kIgnorables[] = {
        {"byte-order mark U+FEFF", "\xEF\xBB\xBF"},
        {"zero-width space U+200B", "\xE2\x80\x8B"},
        {"soft hyphen U+00AD", "\xC2\xAD"},
        {"word joiner U+2060", "\xE2\x81\xA0"},
        {"variation selector U+FE00", "\xEF\xB8\x80"},
        {"tag letter U+E0041", "\xF3\xA0\x81\x81"},
    };
    for (const auto& c : kIgnorables) {
        EXPECT_EQ(Utf8ToGbk(std::string("a") + c.utf8 + "b"), "a?b") << c.what;
        EXPECT_EQ(Utf8ToGbk(c.utf8), "?") << c.what;
        EXPECT_EQ(WideToText(TextToWide(std::string(c.utf8) + c.utf8), kCodePageGbk), "??") << c.what;
    }
}

TEST(CodePage, InvalidUtf8BecomesSubstitutesWithoutLosingTheRest) {
    EXPECT_EQ(Utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    // The lead byte whose follow-up byte is missing becomes a single '?'. The '(' after it is
    // still read as its own character.
    EXPECT_EQ(Utf8ToGbk("a\xC3(b"), "a?(b");
    EXPECT_EQ(Utf8ToGbk("\xE6\xB5"), "?");  // a character cut short at the end
    // Bytes that encode a surrogate must convert exactly like the comparison text, byte sequence
    // for byte sequence.
    EXPECT_EQ(Utf8ToGbk("\xED\xA0\x80x"),
              Utf8ToGbk("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"));  // surrogate bytes
}

TEST(CodePage, TextsEndAtTheirFirstZeroByte) {
    // The std::string holds all five bytes, but conversion stops at the zero byte, so "cd" is
    // lost.
    EXPECT_EQ(Utf8ToGbk(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(GbkToUtf8(std::string("\xD6\xD0\0x", 4)), "中");
}

TEST(CodePage, GbkBytesThatAreNoCharacterDoNotStopTheConversion) {
    // Only the ASCII around the bad bytes is checked, because the substitute written for a stray
    // lead byte or 0xFF is not fixed here.
    const std::string converted = GbkToUtf8(std::string("a\x81 b\xFF", 5));
    EXPECT_EQ(converted.substr(0, 1), "a");
    EXPECT_NE(converted.find(" b"), std::string::npos);
    // A lead byte as the very last byte.
    EXPECT_EQ(GbkToUtf8("x\xD6").substr(0, 1), "x");
}

TEST(CodePage, WideConversionsHonourTheirCodePages) {
    EXPECT_EQ(TextToWide("\xD6\xD0", kCodePageGbk), u"中");
    EXPECT_EQ(TextToWide("\xD6\xD0", kCodePageAnsi), u"中");
    EXPECT_EQ(TextToWide("中"), u"中");
    EXPECT_EQ(WideToText(u"中", kCodePageUtf8), "中");
    // With no code page given, WideToText uses the ANSI code page. Here that is GBK, so the result
    // is the GBK bytes rather than UTF-8.
    EXPECT_EQ(WideToText(u"中"), "\xD6\xD0");  // the ANSI code page is GBK here
    // 1252 is not a page the conversions accept, so the result is empty rather than a guessed
    // conversion.
    EXPECT_EQ(TextToWide("abc", 1252), u"");   // a code page the program never uses
    EXPECT_EQ(WideToText(std::u16string(u"a\0b", 3), kCodePageGbk), "a");
}

// When keepPlain is set, letters, digits, '-' and '.' pass through unencoded. When toUtf8 is set,
// the GBK input is converted to UTF-8 before encoding.
struct EncodeCase {
    std::string text;
    bool keepPlain;
    bool toUtf8;
    std::string encoded;
};

// Every byte that is not kept plain is written as '%' and two uppercase hex digits. For example,
// GBK "\xC1\xF7" without toUtf8 gives "%C1%F7", and with toUtf8 it gives the longer UTF-8 escape.
TEST(UrlEncode, WritesEveryByteAsTwoCapitalHexDigits) {
    const EncodeCase cases[] = {
        {"", false, false, ""},
        {"", true, true, ""},
        {"abc", false, false, "%61%62%63"},
        {"abc", true, false, "abc"},
        {"a-b.c_d~e/f g", true, false, "a-b.c%5Fd%7Ee%2Ff%20g"},
        {"Z09", true, false, "Z09"},
        {"\t", false, false, "%09"},
        {"\xE6", false, false, "%E6"},
        {"abc", false, true, "%61%62%63"},
        {"\xC1\xF7\xC0\xCB\xB5\xD8\xC7\xF2", false, true, "%E6%B5%81%E6%B5%AA%E5%9C%B0%E7%90%83"},
        {"\xC1\xF7", false, false, "%C1%F7"},
        {"abc ", false, true, "%61%62%63%20"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(UrlEncode(c.text, c.keepPlain, c.toUtf8), c.encoded) << c.text;
    }
}

TEST(CodePage, LargeAndJunkInputsConvertWithoutHarm) {
    // One MiB of pseudo-random bytes comes from a linear congruential generator with a fixed seed,
    // so every run sees the same input.
    std::string junk(1 << 20, '\0');
    unsigned state = 12345;
    for (char& c : junk) {
        state = state * 1103515245u + 12345u;
        // OR-ing with 1 removes zero bytes, so the conversions read the whole buffer instead of
        // stopping early.
        c = static_cast<char>(((state >> 16) & 0xFF) | 1);  // never a zero byte
    }
    const std::string gbk = Utf8ToGbk(junk);
    // These bounds allow at most two GBK bytes, or three UTF-8 bytes, for each input byte.
    EXPECT_LE(gbk.size(), junk.size() * 2);
    EXPECT_EQ(gbk.find('\0'), std::string::npos);
    const std::string utf8 = GbkToUtf8(junk);
    EXPECT_LE(utf8.size(), junk.size() * 3);
    // After one pass through GBK the text is stable, and another UTF-8 and GBK round trip changes
    // nothing.
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(Utf8ToGbk(utf8))), Utf8ToGbk(utf8));
}

}  // namespace
}  // namespace fw
