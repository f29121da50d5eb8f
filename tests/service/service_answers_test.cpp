#include "service/service_answers.h"

#include <gtest/gtest.h>

#include "util/code_page.h"
#include "util/codec.h"
#include "util/json_document.h"

namespace fw::service {
namespace {

TEST(CheckAnswer, ListsTheKnownBuildsInTheShapeTheProgramReads) {
    EXPECT_EQ(CheckAnswer({}), R"({"list":[]})");
    const std::string answer = CheckAnswer({{"\\ferrowind", {"https://d.example/a%20b?x=%2F", "abc"}},
                                            {"\\ferrowind-cli", {"https://d.example/cli", "def"}}});
    EXPECT_EQ(answer,
              R"({"list":[{"pathName":"\\ferrowind","url":"https://d.example/a%2520b?x=%252F","md5":"abc"},)"
              R"({"pathName":"\\ferrowind-cli","url":"https://d.example/cli","md5":"def"}]})");

    // What the program does with it: percent-decode the whole answer, then read the first item.
    JsonDocument document;
    ASSERT_TRUE(document.Parse(UrlDecode(answer, true)));
    EXPECT_EQ(document.GetText("list[0].url"), "https://d.example/a%20b?x=%2F");
    EXPECT_EQ(document.GetText("list[0].pathName"), "\\ferrowind");
    EXPECT_EQ(document.GetText("list[0].md5"), "abc");
}

TEST(NotesAnswer, SendsTheNotesInGbkOrStateZero) {
    EXPECT_EQ(NotesAnswer(""), R"({"state":0})");
    EXPECT_EQ(NotesAnswer("新版本\n\"好\" 😀"), Utf8ToGbk(R"({"state":1,"msg":"新版本\n\"好\" 😀"})"));
    EXPECT_EQ(GbkToUtf8(NotesAnswer("新版本\n\"好\" 😀")), R"({"state":1,"msg":"新版本\n\"好\" ?"})");

    JsonDocument document;
    ASSERT_TRUE(document.Parse(NotesAnswer("版本 2.1\r\n\\ 100%")));
    EXPECT_EQ(GbkToUtf8(document.GetText("msg")), "版本 2.1\r\n\\ 100%");
    EXPECT_EQ(document.GetObject("state").ToJson(), "1");
}

}  // namespace
}  // namespace fw::service
