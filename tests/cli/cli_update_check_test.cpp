#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/files.h"
#include "support/process.h"
#include "support/raw_client.h"
#include "support/temp_dir.h"
#include "support/update_service_fixture.h"
#include "util/code_page.h"
#include "util/codec.h"

namespace fw {
namespace {

// A config folder whose settings point the update check at `check` and the notes at `notes`.
struct UpdateSettings {
    UpdateSettings(const std::string& check, const std::string& notes) {
        test::WriteFile(config.path() / "配置" / "Ferrowind" / "Configuration.ini",
                        Utf8ToGbk("[站点地址]\r\n更新检查=" + check + "\r\n更新日志=" + notes + "\r\n"));
    }
    std::vector<std::string> Environment() const { return {"XDG_CONFIG_HOME=" + config.path().string()}; }
    test::TempDir config;
};

TEST(CliUpdateCheck, ReportsANewBuildOfItselfWithItsNotes) {
    const std::string digest = Md5Hex(test::ReadFile(FW_CLI_PATH));
    test::UpdateServiceFixture service;
    service.PutBuild("ferrowind-cli", "a newer command line");
    service.PutBuild("ferrowind", "a newer window");
    service.WriteManifest(
        R"({"ferrowind-cli": "https://d.example/cli%202.1", "ferrowind": "https://d.example/w"})");
    service.WriteNotes("版本 2.1\n\t更快");
    const UpdateSettings settings(service.Url("/check"), service.Url("/notes"));

    auto result = test::RunProcess(FW_CLI_PATH, {"update-check"}, settings.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "U\tnew\thttps://d.example/cli%202.1\t" + digest + "\nN\t版本 2.1\\n\\t更快\n");

    result = test::RunProcess(FW_CLI_PATH, {"update-check", "--json"}, settings.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"decision":"new",
        "updateUrl":"https://d.example/cli%202.1","digest":")" + digest +
                                                                       R"(","notes":"版本 2.1\n\t更快"})"));
    EXPECT_EQ(result.out.substr(0, 13), "{\"decision\":\"");

    // The same build as the one running: nothing to offer; no notes either.
    service.PutBuild("ferrowind-cli", test::ReadFile(FW_CLI_PATH));
    service.WriteNotes("");
    result = test::RunProcess(FW_CLI_PATH, {"update-check"}, settings.Environment());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "U\tnone\thttps://d.example/cli%202.1\t" + digest + "\nN\t无新版本更新内容\n");
}

TEST(CliUpdateCheck, AnUnreachableServiceIsNoErrorAndNoBuild) {
    test::RefusingPort refusing;
    const std::string base = "http://127.0.0.1:" + std::to_string(refusing.port());
    const UpdateSettings settings(base + "/check", base + "/notes");
    const auto result = test::RunProcess(FW_CLI_PATH, {"update-check"}, settings.Environment());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "U\tnone\t\t" + Md5Hex(test::ReadFile(FW_CLI_PATH)) + "\nN\t获取新版本内容超时\n");
}

TEST(CliUpdateCheck, TakesOnlyJsonAndIsListedInTheHelp) {
    EXPECT_EQ(test::RunProcess(FW_CLI_PATH, {"update-check", "--pages", "3"}).exitCode, 2);
    EXPECT_EQ(test::RunProcess(FW_CLI_PATH, {"update-check", "now"}).exitCode, 2);
    const auto help = test::RunProcess(FW_CLI_PATH, {"--help"});
    EXPECT_NE(help.out.find("ferrowind-cli update-check [--json]"), std::string::npos);
    const auto version = test::RunProcess(FW_CLI_PATH, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("ferrowind-cli ") + FW_VERSION + "\n");
}

}  // namespace
}  // namespace fw
