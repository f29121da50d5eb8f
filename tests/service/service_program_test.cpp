#include <gtest/gtest.h>
#include <signal.h>

#include "net/com_http_request.h"
#include "support/background_process.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/update_service_fixture.h"
#include "update/update_check.h"
#include "util/codec.h"

namespace fw {
namespace {

constexpr std::chrono::seconds kWait(20);

TEST(ServiceProgram, PrintsItsVersionAndHelp) {
    auto result = test::RunProcess(FW_SERVICE_PATH, {"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string("ferrowind-update-service ") + FW_VERSION + "\n");

    result = test::RunProcess(FW_SERVICE_PATH, {"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("--releases DIR [--listen ADDRESS:PORT]"), std::string::npos);

    result = test::RunProcess(FW_SERVICE_PATH, {});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("--releases DIR is required"), std::string::npos);

    result = test::RunProcess(FW_SERVICE_PATH, {"--releases", "/nonexistent/releases"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no release folder"), std::string::npos);
}

TEST(ServiceProgram, ServesUntilAStopSignal) {
    for (const int stopSignal : {SIGTERM, SIGINT}) {
        test::TempDir releases;
        test::WriteFile(releases.path() / "builds" / "ferrowind", "build 2.1");
        test::WriteFile(releases.path() / "manifest.json", R"({"ferrowind": "https://d.example/f"})");
        test::BackgroundProcess service(FW_SERVICE_PATH,
                                        {"--releases", releases.path().string(), "--listen", "127.0.0.1:0"});
        const auto serving = service.WaitForLine(" serving ", kWait);
        ASSERT_TRUE(serving) << service.ErrorOutput();
        const std::string port = serving->substr(serving->rfind(':') + 1);
        const std::string base = "http://127.0.0.1:" + port;

        EXPECT_EQ(ComHttpRequest(base + "/check", 1, CheckRequestBody("\\ferrowind", "x")),
                  R"({"list":[{"pathName":"\\ferrowind","url":"https://d.example/f","md5":")" +
                      Md5Hex("build 2.1") + "\"}]}");
        EXPECT_TRUE(service.WaitForLine("\"POST /check\" 200 ", kWait)) << service.ErrorOutput();

        service.Signal(stopSignal);
        EXPECT_EQ(service.WaitForExit(kWait), 0) << service.ErrorOutput();
        EXPECT_TRUE(service.WaitForLine("stopped", kWait)) << service.ErrorOutput();
        EXPECT_EQ(ComHttpRequest(base + "/check", 1, CheckRequestBody("\\ferrowind", "x")), "");
    }
}

TEST(ServiceProgram, WarnsOfAnIncompleteFolderAndRefusesATakenPort) {
    test::TempDir releases;
    test::UpdateServiceFixture taken;
    const auto result = test::RunProcess(FW_SERVICE_PATH, {"--releases", releases.path().string(), "--listen",
                                                           "127.0.0.1:" + std::to_string(taken.port())});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot listen on 127.0.0.1:"), std::string::npos);

    test::BackgroundProcess service(FW_SERVICE_PATH,
                                    {"--releases", releases.path().string(), "--listen", "127.0.0.1:0"});
    EXPECT_TRUE(service.WaitForLine("warning: no folder builds/", kWait)) << service.ErrorOutput();
    EXPECT_TRUE(service.WaitForLine("warning: manifest.json is missing", kWait)) << service.ErrorOutput();
    service.Signal(SIGTERM);
    EXPECT_EQ(service.WaitForExit(kWait), 0);
}

}  // namespace
}  // namespace fw
