#include "service/check_body.h"

#include <gtest/gtest.h>

#include "update/update_check.h"

namespace fw::service {
namespace {

const std::string kKey(kUpdateServiceKey);

TEST(ReadCheckBody, ReadsTheProgramsOwnBodyWithItsRawBackslash) {
    for (const char* name : {"\\ferrowind", "\\ferrowind-cli", "\\o", "\\u12", "\\"}) {
        const CheckBody body = ReadCheckBody(CheckRequestBody(name, "0123456789abcdef0123456789abcdef"));
        EXPECT_EQ(body.key, kKey) << name;
        EXPECT_TRUE(body.wellFormed) << name;
        ASSERT_EQ(body.pathNames.size(), 1u) << name;
        EXPECT_EQ(body.pathNames[0], name);
    }
}

TEST(ReadCheckBody, TellsAMissingKeyFromAMalformedList) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> key;
        bool wellFormed;
        std::vector<std::string> pathNames;
    };
    const Case cases[] = {
        {"two items",
         "key=" + kKey + R"(&list=[{"pathName": "\a"},{"pathName": "\b","md5": "x"}])",
         kKey,
         true,
         {"\\a", "\\b"}},
        {"empty list", "key=" + kKey + "&list=[]", kKey, true, {}},
        {"wrong key", "key=nope&list=[]", "nope", true, {}},
        {"empty", "", std::nullopt, false, {}},
        {"list first", "list=[]&key=" + kKey, std::nullopt, false, {}},
        {"key only", "key=" + kKey, kKey, false, {}},
        {"no list", "key=" + kKey + "&other=1", kKey, false, {}},
        {"list not JSON", "key=" + kKey + "&list=[{", kKey, false, {}},
        {"list not an array", "key=" + kKey + R"(&list={"pathName": "\a"})", kKey, false, {}},
        {"item not an object", "key=" + kKey + "&list=[\"\\a\"]", kKey, false, {}},
        {"no pathName", "key=" + kKey + R"(&list=[{"md5": "x"}])", kKey, false, {}},
        {"pathName a number", "key=" + kKey + R"(&list=[{"pathName": 1}])", kKey, false, {}},
        {"quote in the name", "key=" + kKey + R"(&list=[{"pathName": "\a"b"}])", kKey, false, {}},
        {"deep nesting", "key=" + kKey + "&list=" + std::string(60'000, '['), kKey, false, {}},
        {"bytes that are not UTF-8",
         "key=" + kKey + "&list=[{\"pathName\": \"\\\xFF\xFE\"}]",
         kKey,
         false,
         {}},
    };
    for (const Case& c : cases) {
        const CheckBody body = ReadCheckBody(c.body);
        EXPECT_EQ(body.key, c.key) << c.name;
        EXPECT_EQ(body.wellFormed, c.wellFormed) << c.name;
        EXPECT_EQ(body.pathNames, c.pathNames) << c.name;
    }
}

}  // namespace
}  // namespace fw::service
