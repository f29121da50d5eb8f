#include "service/release_folder.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"
#include "util/codec.h"

namespace fw::service {
namespace {

using test::WriteFile;

TEST(ReleaseFolder, AnswersForABuildThatHasAFileAndAUrl) {
    test::TempDir root;
    ReleaseFolder folder(root.path());
    EXPECT_FALSE(folder.CurrentBuild("ferrowind"));
    EXPECT_EQ(folder.Problems().size(), 2u);

    WriteFile(root.path() / "builds" / "ferrowind", "build 1");
    EXPECT_FALSE(folder.CurrentBuild("ferrowind"));  // no manifest yet
    WriteFile(root.path() / "manifest.json", R"({"ferrowind": "https://d/1", "ferrowind-cli": "https://d/2",
                                                 "odd": 5})");
    const auto build = folder.CurrentBuild("ferrowind");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->url, "https://d/1");
    EXPECT_EQ(build->md5, Md5Hex("build 1"));
    EXPECT_TRUE(folder.Problems().empty());

    EXPECT_FALSE(folder.CurrentBuild("ferrowind-cli"));  // in the manifest, no file
    WriteFile(root.path() / "builds" / "odd", "x");
    EXPECT_FALSE(folder.CurrentBuild("odd"));  // a URL that is not a text
}

TEST(ReleaseFolder, AnswersSeveralNamesInTheirOrder) {
    test::TempDir root;
    WriteFile(root.path() / "builds" / "ferrowind", "window");
    WriteFile(root.path() / "builds" / "ferrowind-cli", "command line");
    WriteFile(root.path() / "manifest.json",
              R"({"ferrowind": "https://d/w", "ferrowind-cli": "https://d/c"})");
    ReleaseFolder folder(root.path());
    const auto builds = folder.CurrentBuilds({"ferrowind-cli", "missing", "../ferrowind", "ferrowind"});
    ASSERT_EQ(builds.size(), 4u);
    ASSERT_TRUE(builds[0]);
    EXPECT_EQ(builds[0]->url, "https://d/c");
    EXPECT_EQ(builds[0]->md5, Md5Hex("command line"));
    EXPECT_FALSE(builds[1]);
    EXPECT_FALSE(builds[2]);
    ASSERT_TRUE(builds[3]);
    EXPECT_EQ(builds[3]->md5, Md5Hex("window"));
}

TEST(ReleaseFolder, ANewBuildIsHashedAfreshWithoutARestart) {
    test::TempDir root;
    WriteFile(root.path() / "manifest.json", R"({"ferrowind": "https://d/1"})");
    ReleaseFolder folder(root.path());
    WriteFile(root.path() / "builds" / "ferrowind", "build 1");
    EXPECT_EQ(folder.CurrentBuild("ferrowind")->md5, Md5Hex("build 1"));
    EXPECT_EQ(folder.CurrentBuild("ferrowind")->md5, Md5Hex("build 1"));

    WriteFile(root.path() / "builds" / "next", "build 2, longer");
    std::filesystem::rename(root.path() / "builds" / "next", root.path() / "builds" / "ferrowind");
    EXPECT_EQ(folder.CurrentBuild("ferrowind")->md5, Md5Hex("build 2, longer"));

    std::filesystem::remove(root.path() / "builds" / "ferrowind");
    EXPECT_FALSE(folder.CurrentBuild("ferrowind"));
}

TEST(ReleaseFolder, LooksUpOnlyPlainFileNamesInsideBuilds) {
    test::TempDir root;
    WriteFile(root.path() / "secret", "not a build");
    WriteFile(root.path() / "builds" / "sub" / "inner", "nested");
    WriteFile(root.path() / "manifest.json",
              R"({"../secret": "u", "..": "u", ".": "u", "": "u", "sub": "u", "sub/inner": "u"})");
    ReleaseFolder folder(root.path());
    for (const char* name : {"../secret", "..", ".", "", "sub", "sub/inner", "/etc/passwd"}) {
        EXPECT_FALSE(folder.CurrentBuild(name)) << name;
    }
    EXPECT_FALSE(folder.CurrentBuild(std::string_view("a\0b", 3)));
}

TEST(ReleaseFolder, ReadsTheNotesAsTheyStand) {
    test::TempDir root;
    ReleaseFolder folder(root.path());
    EXPECT_EQ(folder.NotesUtf8(), "");
    WriteFile(root.path() / "notes.txt", "");
    EXPECT_EQ(folder.NotesUtf8(), "");
    WriteFile(root.path() / "notes.txt", "版本 2.1\n");
    EXPECT_EQ(folder.NotesUtf8(), "版本 2.1\n");
    WriteFile(root.path() / "notes.txt", std::string((1u << 20) + 1, 'x'));
    EXPECT_EQ(folder.NotesUtf8(), "");
}

TEST(ReleaseFolder, ABrokenManifestKnowsNoBuild) {
    test::TempDir root;
    WriteFile(root.path() / "builds" / "ferrowind", "build");
    ReleaseFolder folder(root.path());
    for (const char* manifest : {"", "[\"ferrowind\"]", "{\"ferrowind\": ", "not json"}) {
        WriteFile(root.path() / "manifest.json", manifest);
        EXPECT_FALSE(folder.CurrentBuild("ferrowind")) << manifest;
        EXPECT_EQ(folder.Problems().size(), 1u) << manifest;
    }
}

}  // namespace
}  // namespace fw::service
