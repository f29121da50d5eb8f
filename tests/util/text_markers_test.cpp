/*
 * Checks the marker routines on hand-picked cases: ExtractAllBetween, TextLeftOf, TextBetween,
 * ReplaceMany and TextRightOfLast each get a table of results, expected texts and names printed on
 * failure. Chinese strings pass through Utf8ToGbk so their bytes form two-byte characters, and two
 * of them are chosen so that one's bytes appear across the boundary of a pair of the other.
 * Further tests feed pages of hundreds of thousands of left markers to check that extraction stays
 * linear and stops at its list size cap. A last test calls TextBetween from eight threads at once.
 */
#include "util/text_markers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "util/code_page.h"
#include "util/text_primitives.h"

namespace fw {
namespace {

// Two of these in a row read B0 A1 B0 A1, which holds kOpenQuote's bytes A1 B0 across the
// character boundary. The straddling cases rely on this.
const Text kAh = Utf8ToGbk("啊");        // B0 A1
const Text kOpenQuote = Utf8ToGbk("“");  // A1 B0

// The defaults give the plain call: case-sensitive, no length limit, no prefix or suffix, markers
// left out, start 1. Each case then names only what it changes.
struct ExtractCase {
    const char* name = "";
    Text text{};
    Text left{};
    Text right{};
    bool ignoreCase = false;
    // 0 means no limit. Otherwise only items strictly shorter than this are kept, so 5 keeps
    // "abcd" but drops "abcde".
    int maxLength = 0;
    Text prefix{};
    Text suffix{};
    bool withLeft = false;
    bool withRight = false;
    int start = 1;
    TextList expected{};
};

TEST(TextMarkersTest, ExtractAllBetweenCases) {
    // The page has two sized items and a third without the Chinese left marker, so that third
    // entry gives no item.
    const Text page = Utf8ToGbk(
        "<li><span>文件大小：1.2 GB</span></li><li><span>文件大小：700 MB</span></li><li>无大小</li>");
    // The designated initializers must follow ExtractCase's field order, which is why ignoreCase
    // comes before maxLength in each case.
    const std::vector<ExtractCase> cases = {
        {.name = "every item",
         .text = "<b>1</b><b>22</b>",
         .left = "<b>",
         .right = "</b>",
         .expected = {"1", "22"}},
        {.name = "Chinese markers over a page",
         .text = page,
         .left = Utf8ToGbk("文件大小："),
         .right = "</span>",
         .expected = {"1.2 GB", "700 MB"}},
        {.name = "a second left marker inside an item starts the next item",
         .text = "<b>x<b>y</b>z",
         .left = "<b>",
         .right = "</b>",
         .expected = {"x<b>y", "y"}},
        {.name = "nested left markers share the right marker, later ones get their own",
         .text = "<b>1<b>2</b>3<b>4</b>",
         .left = "<b>",
         .right = "</b>",
         .expected = {"1<b>2", "2", "4"}},
        {.name = "right marker right after the left gives an empty item",
         .text = "<b></b>",
         .left = "<b>",
         .right = "</b>",
         .expected = {""}},
        {.name = "maxLength keeps shorter items only",
         .text = "[abcd][abcde][abc]",
         .left = "[",
         .right = "]",
         .maxLength = 5,
         .expected = {"abcd", "abc"}},
        {.name = "negative maxLength keeps nothing",
         .text = "[a][]",
         .left = "[",
         .right = "]",
         .maxLength = -1,
         .expected = {}},
        {.name = "left marker missing", .text = "abc", .left = "<b>", .right = "</b>", .expected = {}},
        {.name = "right marker missing", .text = "<b>abc", .left = "<b>", .right = "</b>", .expected = {}},
        {.name = "items stop at the first left marker without a right marker",
         .text = "<b>1</b><b>2",
         .left = "<b>",
         .right = "</b>",
         .expected = {"1"}},
        {.name = "empty left marker", .text = "<b>1</b>", .left = "", .right = "</b>", .expected = {}},
        {.name = "empty right marker", .text = "<b>1</b>", .left = "<b>", .right = "", .expected = {}},
        {.name = "empty text", .text = "", .left = "<b>", .right = "</b>", .expected = {}},
        {.name = "markers longer than the text",
         .text = "<b",
         .left = "<b>",
         .right = "</b>",
         .expected = {}},
        {.name = "prefix, suffix and both markers",
         .text = "<b>x</b>",
         .left = "<b>",
         .right = "</b>",
         .prefix = "P",
         .suffix = "S",
         .withLeft = true,
         .withRight = true,
         .expected = {"<b>PxS</b>"}},
        {.name = "maxLength counts the whole item",
         .text = "<b>x</b>",
         .left = "<b>",
         .right = "</b>",
         .maxLength = 10,
         .prefix = "P",
         .suffix = "S",
         .withLeft = true,
         .withRight = true,
         .expected = {}},
        {.name = "maxLength one above the whole item",
         .text = "<b>x</b>",
         .left = "<b>",
         .right = "</b>",
         .maxLength = 11,
         .prefix = "P",
         .suffix = "S",
         .withLeft = true,
         .withRight = true,
         .expected = {"<b>PxS</b>"}},
        {.name = "only the left marker",
         .text = "<b>x</b>",
         .left = "<b>",
         .right = "</b>",
         .withLeft = true,
         .expected = {"<b>x"}},
        {.name = "magnet prefix",
         .text = "hash=\"AB12\" hash=\"CD34\"",
         .left = "hash=\"",
         .right = "\"",
         .prefix = "magnet:?xt=urn:btih:",
         .expected = {"magnet:?xt=urn:btih:AB12", "magnet:?xt=urn:btih:CD34"}},
        {.name = "case-sensitive by default",
         .text = "<B>x</B><b>y</b>",
         .left = "<b>",
         .right = "</b>",
         .expected = {"y"}},
        {.name = "ignoreCase",
         .text = "<B>x</B><b>y</b>",
         .left = "<b>",
         .right = "</b>",
         .ignoreCase = true,
         .expected = {"x", "y"}},
        {.name = "start skips earlier items",
         .text = "<b>1</b><b>2</b>",
         .left = "<b>",
         .right = "</b>",
         .start = 2,
         .expected = {"2"}},
        {.name = "start beyond the end",
         .text = "<b>1</b>",
         .left = "<b>",
         .right = "</b>",
         .start = 100,
         .expected = {}},
        {.name = "negative start",
         .text = "<b>1</b>",
         .left = "<b>",
         .right = "</b>",
         .start = INT_MIN,
         .expected = {"1"}},
        {.name = "markers straddling characters are not seen",
         .text = kAh + kAh + "[x]",
         .left = kOpenQuote,
         .right = "]",
         .expected = {}},
        {.name = "two-byte characters inside items stay whole",
         .text = "[" + kAh + "]" + "[" + kOpenQuote + "]",
         .left = "[",
         .right = "]",
         .expected = {kAh, kOpenQuote}},
        {.name = "left marker ending in half a character",
         // The first item's right marker is searched on the walk from byte 2, where "\xB0]" is one
         // character; the second item's walk starts at byte 3 and sees the "]" there.
         .text = "\xB0\xB0]]",
         .left = "\xB0",
         .right = "]",
         .expected = {"\xB0]", ""}},
    };
    for (const ExtractCase& c : cases) {
        // The leftover entry checks that every call replaces the list instead of appending to it.
        TextList list = {"left over from before"};
        const int count = ExtractAllBetween(c.text, c.left, c.right, list, c.ignoreCase, c.maxLength,
                                            c.prefix, c.suffix, c.withLeft, c.withRight, c.start);
        EXPECT_EQ(list, c.expected) << c.name;
        EXPECT_EQ(count, static_cast<int>(list.size())) << c.name;
    }
}

TEST(TextMarkersTest, ExtractAllBetweenManyLeftMarkersBeforeOneRightStaysLinear) {
    // Every item of this page runs to the single right marker at the end. The length limit drops all but
    // the last few, so the work is all in finding the right marker again and again.
    constexpr int kLeftMarkers = 200'000;
    Text page;
    for (int i = 0; i < kLeftMarkers; ++i) {
        page += "<b>";
    }
    page += "</b>";
    TextList list;
    // The last left marker's item is empty, and the ones before it are 3, 6 and 9 bytes. A limit
    // of 10 keeps only those four.
    EXPECT_EQ(ExtractAllBetween(page, "<b>", "</b>", list, false, 10), 4);
    EXPECT_EQ(list, (TextList{"<b><b><b>", "<b><b>", "<b>", ""}));
}

TEST(TextMarkersTest, ExtractAllBetweenLeftMarkerEndingInHalfACharacterStaysLinear) {
    // The left marker ends in the first byte of a two-byte character, so each item's walk starts on that
    // character's second byte, a walk of its own. All items run to the one right marker at the end, and
    // the length limit drops all but the last two. A search for the right marker per item would take
    // minutes on this page.
    constexpr int kLeftMarkers = 1'000'000;
    Text page;
    page.reserve(3 * kLeftMarkers + 3);
    for (int i = 0; i < kLeftMarkers; ++i) {
        page += "a\xB0x";
    }
    page += "END";
    TextList list;
    // The last item is "x". The one before it adds "a\xB0x" and has four bytes. The next would
    // have seven, not under 5, so only two items are kept.
    EXPECT_EQ(ExtractAllBetween(page, "a\xB0", "END", list, false, 5), 2);
    EXPECT_EQ(list, (TextList{"xa\xB0x", "x"}));
    // Without the limit the list stops growing at its size cap, long before the page is through.
    EXPECT_GT(ExtractAllBetween(page, "a\xB0", "END", list), 0);
    EXPECT_LT(list.size(), static_cast<std::size_t>(kLeftMarkers));
}

TEST(TextMarkersTest, ExtractAllBetweenStopsBeforeOverlappingItemsExhaustMemory) {
    // Without a limit this page would give items of 3 * 40'000 * 40'000 / 2 bytes, some 2.4 GB.
    constexpr std::size_t kLeftMarkers = 40'000;
    // The cap counted here is each item's bytes plus sizeof(Text).
    constexpr std::size_t kListLimitBytes = 64u * 1024u * 1024u;
    Text page;
    for (std::size_t i = 0; i < kLeftMarkers; ++i) {
        page += "<b>";
    }
    page += "</b>";
    TextList list;
    const int count = ExtractAllBetween(page, "<b>", "</b>", list);
    ASSERT_GT(count, 0);
    EXPECT_LT(static_cast<std::size_t>(count), kLeftMarkers);
    std::size_t total = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The items kept are the first ones, each one left marker shorter than the one before.
        ASSERT_EQ(list[i].size(), 3 * (kLeftMarkers - 1 - i)) << i;
        total += list[i].size() + sizeof(Text);
    }
    EXPECT_LE(total, kListLimitBytes);
    const std::size_t firstDropped = 3 * (kLeftMarkers - 1 - list.size());
    // Adding the first item left out would pass the cap. So the list stops at the first item that
    // does not fit, not earlier.
    EXPECT_GT(total + firstDropped + sizeof(Text), kListLimitBytes);
}

// Each call runs while the vector is built, before any check. The name labels a failure.
struct MarkerCase {
    const char* name;
    Text actual;
    Text expected;
};

// The result always runs from byte 1 up to the match; start only sets where the search begins. In
// "a&b&c", start 3 finds the second & at 4 and gives "a&b".
TEST(TextMarkersTest, TextLeftOfCases) {
    const Text link = "magnet:?xt=urn:btih:ABCDEF&amp;dn=Some.Movie";
    const std::vector<MarkerCase> cases = {
        {"part before the marker", TextLeftOf(link, "&amp;dn="), "magnet:?xt=urn:btih:ABCDEF"},
        {"no marker gives nothing, not the whole text", TextLeftOf("magnet:?xt=urn:btih:ABCDEF", "&amp;dn="),
         ""},
        {"marker at the very start", TextLeftOf("&amp;dn=x", "&amp;dn="), ""},
        {"everything from the first byte whatever the start", TextLeftOf("a&b&c", "&", 3), "a&b"},
        {"start 0 counts as 1", TextLeftOf("a&b&c", "&", 0), "a"},
        {"start beyond the end", TextLeftOf("a&b&c", "&", 99), ""},
        {"case-sensitive by default", TextLeftOf("xAMPy", "amp"), ""},
        {"ignoreCase", TextLeftOf("xAMPy", "amp", 1, true), "x"},
        {"empty marker", TextLeftOf("abc", ""), ""},
        {"straddling marker", TextLeftOf(kAh + kAh, kOpenQuote), ""},
    };
    for (const MarkerCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(TextMarkersTest, TextBetweenCases) {
    const Text page = "<a href=\"detail/1.html\" title=\"One\">One</a>";
    // As these cases show, the marked placeholder in a marker matches a double quote. The same
    // words without the "#" mark are plain bytes and do not match.
    const Text quote = Utf8ToGbk("#引号");
    const std::vector<MarkerCase> cases = {
        {"between the markers", TextBetween(page, "href=\"", "\""), "detail/1.html"},
        {"placeholder in the left marker", TextBetween(page, "href=" + quote, "\""), "detail/1.html"},
        {"placeholder in both markers", TextBetween(page, "title=" + quote, quote + ">"), "One"},
        {"placeholder only in the right marker", TextBetween(page, "title=\"", quote), "One"},
        {"placeholder twice in one marker", TextBetween(page, quote + " title=" + quote, quote), "One"},
        {"text of the placeholder without the mark is no placeholder",
         TextBetween(page, "href=" + Utf8ToGbk("引号"), "\""), ""},
        {"left marker missing", TextBetween(page, "src=\"", "\""), ""},
        {"right marker missing", TextBetween(page, "href=\"", "<b>"), ""},
        {"right marker only before the left", TextBetween("]x[", "[", "]"), ""},
        {"right marker right after the left", TextBetween("[]", "[", "]"), ""},
        {"start skips the first pair", TextBetween("[1][2]", "[", "]", 2), "2"},
        {"start beyond the end", TextBetween("[1][2]", "[", "]", 99), ""},
        {"ignoreCase", TextBetween("<B>x</B>", "<b>", "</b>", 1, true), "x"},
        {"case-sensitive by default", TextBetween("<B>x</B>", "<b>", "</b>"), ""},
        {"empty left marker", TextBetween("[1]", "", "]"), ""},
        {"empty right marker", TextBetween("[1]", "[", ""), ""},
        {"straddling right marker skipped", TextBetween("[" + kAh + kAh + kOpenQuote, "[", kOpenQuote),
         kAh + kAh},
    };
    for (const MarkerCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(TextMarkersTest, TextBetweenFromManyThreadsAtOnce) {
    // The first calls race to set up the placeholder; every thread must still see the double quote.
    const Text page = "<a title=\"One\">";
    const Text left = "title=" + Utf8ToGbk("#引号");
    std::vector<Text> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own element of results. The joins below finish every write
        // before the checks read any of them.
        threads.emplace_back([&, i] { results[i] = TextBetween(page, left, "\""); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const Text& result : results) {
        EXPECT_EQ(result, "One");
    }
}

// By default ReplaceMany ignores case, and the pairs apply in order. "abc" becomes "bbc" after the
// first pair and "ccc" after the second.
TEST(TextMarkersTest, ReplaceManyCases) {
    const Text field = "<b>Movie</b> <B>2024</B>";
    const std::vector<MarkerCase> cases = {
        {"removes tags in either case", ReplaceMany(field, "<b>", "", "</b>", ""), "Movie 2024"},
        {"caseSensitive keeps capitals",
         ReplaceMany(field, "<b>", "", "</b>", "", {}, {}, {}, {}, {}, {}, -1, 1, true), "Movie <B>2024</B>"},
        {"one pair equals ReplaceText", ReplaceMany(field, "<b>", "[b]"),
         ReplaceText(field, "<b>", "[b]", 1, -1, false)},
        {"pairs apply in turn", ReplaceMany("abc", "a", "b", "b", "c"), "ccc"},
        {"all five pairs", ReplaceMany("12345", "1", "a", "2", "b", "3", "c", "4", "d", "5", "e"), "abcde"},
        {"count applies to each pair", ReplaceMany("aabb", "a", "x", "b", "y", {}, {}, {}, {}, {}, {}, 1),
         "xayb"},
        {"start 0 counts as 1", ReplaceMany("abab", "a", "", {}, {}, {}, {}, {}, {}, {}, {}, -1, 0), "bb"},
        {"start keeps the bytes before it",
         ReplaceMany("abab", "a", "", {}, {}, {}, {}, {}, {}, {}, {}, -1, 2), "abb"},
        {"empty first old changes nothing", ReplaceMany("abab", "", "x", "b", "c"), "acac"},
        {"empty text", ReplaceMany("", "a", "b"), ""},
    };
    for (const MarkerCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

// Only matches ending before the start count. In "a\">b\">c" with start 5, the match at 5 is
// ignored and the one at 2 is used, so the result runs from byte 4 to the end.
TEST(TextMarkersTest, TextRightOfLastCases) {
    const Text link = "<a href=\"/play/1\">Episode \">1</a>";
    const std::vector<MarkerCase> cases = {
        {"part after the last occurrence", TextRightOfLast(link, "\">"), "1</a>"},
        {"ending with the marker gives nothing", TextRightOfLast("<a href=\"x\">", "\">"), ""},
        {"missing marker", TextRightOfLast("abc", "\">"), ""},
        {"start limits the search, result runs to the end", TextRightOfLast("a\">b\">c", "\">", 5), "b\">c"},
        {"start 1 finds nothing", TextRightOfLast("a\">b", "\">", 1), ""},
        {"ignoreCase", TextRightOfLast("xABy", "ab", -1, true), "y"},
        {"empty marker", TextRightOfLast("abc", ""), ""},
        {"marker is the whole text", TextRightOfLast("\">", "\">"), ""},
        {"straddling marker", TextRightOfLast(kOpenQuote + "x" + kAh + kAh, kOpenQuote), "x" + kAh + kAh},
    };
    for (const MarkerCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace fw
