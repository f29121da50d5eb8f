#include "update/program_file.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"
#include "util/codec.h"

namespace fw {
namespace {

TEST(ProgramFile, TheRunningProgramIsFoundThroughTheKernelsLink) {
    const ProgramFile running = LocateProgramFile(kRunningProgramFile);
    EXPECT_EQ(running.name, "fw_update_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(running.folder + "/" + running.name));
    EXPECT_NE(running.folder.back(), '/');
}

TEST(ProgramFile, ALinkIsFollowedToTheFileItNames) {
    test::TempDir folder;
    test::WriteFile(folder.path() / "bin" / "ferrowind", "program");
    std::filesystem::create_symlink("bin/ferrowind", folder.path() / "start");
    const ProgramFile linked = LocateProgramFile(folder.path() / "start");
    EXPECT_EQ(linked.folder, (folder.path() / "bin").string());
    EXPECT_EQ(linked.name, "ferrowind");

    const ProgramFile plain = LocateProgramFile(folder.path() / "bin" / "ferrowind");
    EXPECT_EQ(plain.folder, (folder.path() / "bin").string());
    EXPECT_EQ(plain.name, "ferrowind");
}

TEST(ProgramFile, TheDigestIsThatOfTheWholeFileOrOfNothing) {
    test::TempDir folder;
    std::string content(200'000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7);
    }
    test::WriteFile(folder.path() / "ferrowind", content);
    EXPECT_EQ(ProgramDigest(folder.path() / "ferrowind"), Md5Hex(content));
    EXPECT_EQ(ProgramDigest(folder.path() / "missing"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ProgramDigest(folder.path()), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace fw
