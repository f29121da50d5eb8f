/*
 * Checks how the update service's two endpoints are kept out of plain sight. A build tool receives
 * the service address, appends "check" and "notes", and writes each result into an include file as
 * a hidden text constant. RevealText with kUpdateRevealKey, or RevealEndpoint, turns a hidden text
 * back into its address. The whole URLs held in SiteAddresses replace the built-in endpoints one
 * by one through UpdateEndpointsFor, and these too are stored hidden. Revealing an empty or
 * altered text gives an empty address.
 */
#include "update/update_endpoints.h"

#include <gtest/gtest.h>

#include <map>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "update/reveal_key.h"
#include "util/codec.h"

namespace fw {
namespace {

TEST(UpdateEndpoints, TheBuiltInOnesComeHiddenFromTheBuild) {
    const UpdateEndpoints builtIn = BuiltInUpdateEndpoints();
    // FW_UPDATE_SERVICE comes from the build. When it is empty the build holds no service, and
    // both built-in endpoints must be empty texts.
    const std::string service = FW_UPDATE_SERVICE;
    if (service.empty()) {
        EXPECT_EQ(builtIn.check, "");
        EXPECT_EQ(builtIn.notes, "");
    } else {
        EXPECT_EQ(RevealEndpoint(builtIn.check), service + "/check");
        EXPECT_EQ(RevealEndpoint(builtIn.notes), service + "/notes");
        // The hidden check text must not contain the service address as readable bytes. Only
        // RevealEndpoint gives it back.
        EXPECT_EQ(builtIn.check.find(service), std::string::npos);
    }
}

TEST(UpdateEndpoints, TheBuildToolHidesTheServicesTwoEndpoints) {
    test::TempDir folder;
    const auto out = folder.path() / "endpoints.inc";
    // The tool takes "--service=" and then the output path. A nonzero exit fails the test and
    // prints the tool's error stream.
    const auto result = test::RunProcess(FW_HIDE_ENDPOINTS_PATH,
                                         {"--service=https://updates.example.org/ferrowind/", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = test::ReadFile(out);
    // The host name must not appear anywhere in the written file, in either constant or elsewhere.
    EXPECT_EQ(text.find("updates.example"), std::string::npos);

    // The text between `name[] = "` and the next quote.
    auto constant = [&text](const std::string& name) {
        // If the constant is not in the file the lambda returns "(missing)". The reveal comparison
        // below then fails cleanly instead of substr throwing on npos.
        const std::string start = name + "[] = \"";
        const std::size_t begin = text.find(start);
        return begin == std::string::npos
                   ? std::string("(missing)")
                   : text.substr(begin + start.size(),
                                 text.find('"', begin + start.size()) - begin - start.size());
    };
    std::map<std::string, std::string> hidden = {{"Check", constant("kBuiltInHiddenCheck")},
                                                 {"Notes", constant("kBuiltInHiddenNotes")}};
    // The trailing slash of the service is kept, so "check" is appended directly after it.
    EXPECT_EQ(RevealText(hidden["Check"], kUpdateRevealKey), "https://updates.example.org/ferrowind/check");
    EXPECT_EQ(RevealText(hidden["Notes"], kUpdateRevealKey), "https://updates.example.org/ferrowind/notes");

    // No service named: empty texts, which make no request.
    ASSERT_EQ(test::RunProcess(FW_HIDE_ENDPOINTS_PATH, {"--service=", out.string()}).exitCode, 0);
    // An empty service still writes both constants, each as an empty literal.
    EXPECT_NE(test::ReadFile(out).find("kBuiltInHiddenCheck[] = \"\";"), std::string::npos);
    // Leaving out the --service argument altogether is a usage error, and the tool exits with 2.
    EXPECT_EQ(test::RunProcess(FW_HIDE_ENDPOINTS_PATH, {out.string()}).exitCode, 2);
}

TEST(UpdateEndpoints, TheSettingsWholeUrlsTakeThePlaceOfTheBuiltInOnes) {
    SiteAddresses addresses = BuiltInSiteAddresses();
    // Only the check address is replaced here. The query part must survive hiding and revealing
    // unchanged.
    addresses.updateCheck = "http://127.0.0.1:8080/check?x=1";
    UpdateEndpoints endpoints = UpdateEndpointsFor(addresses);
    EXPECT_EQ(RevealEndpoint(endpoints.check), "http://127.0.0.1:8080/check?x=1");
    EXPECT_EQ(endpoints.check.find("127.0.0.1"), std::string::npos);
    // A setting left at its built-in value keeps exactly the built-in hidden text for that
    // endpoint.
    EXPECT_EQ(endpoints.notes, BuiltInUpdateEndpoints().notes);

    addresses.releaseNotes = "https://elsewhere.example/notes";
    endpoints = UpdateEndpointsFor(addresses);
    EXPECT_EQ(RevealEndpoint(endpoints.notes), "https://elsewhere.example/notes");
}

TEST(UpdateEndpoints, RevealingAnEmptyOrDamagedEndpointGivesNoAddress) {
    EXPECT_EQ(RevealEndpoint(""), "");
    Text damaged = HideEndpoint("http://a/check");
    // This flips only the last character between '0' and '1', so the hidden text differs by one
    // character from a valid one.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    EXPECT_EQ(RevealEndpoint(damaged), "");
    EXPECT_EQ(HideEndpoint(""), "");
}

}  // namespace
}  // namespace fw
