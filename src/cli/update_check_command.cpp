#include "cli/update_check_command.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/settings_path.h"
#include "app/site_addresses.h"
#include "cli/cli_output.h"
#include "search/worker_threads.h"
#include "update/memory_update_window.h"
#include "update/update_check.h"
#include "util/code_page.h"

namespace fw::cli {

int RunUpdateCheckCommand(const CliOptions& options) {
    auto window = std::make_shared<MemoryUpdateWindow>();
    const UpdateCheckSetup setup{window, std::make_shared<UpdateUrl>(),
                                 UpdateEndpointsFor(LoadSiteAddresses(SettingsIniPath()))};
    WorkerThreads workers;
    StartUpdateCheck(setup, workers);
    workers.WaitUntilIdle();

    // "new" exactly when the window would have been shown.
    const std::string decision = window->State() == UpdateWindowState::Shown ? "new" : "none";
    const Text updateUrl = setup.updateUrl->Get();
    const Text digest = ProgramDigest(setup.programFile);
    const Text notes = window->LastNewVersionTextSent();

    std::string out;
    if (options.json) {
        using nlohmann::ordered_json;
        const ordered_json document = {{"decision", decision},
                                       {"updateUrl", GbkToUtf8(updateUrl)},
                                       {"digest", GbkToUtf8(digest)},
                                       {"notes", GbkToUtf8(notes)}};
        out = document.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    } else {
        out = "U\t" + decision + "\t" + EscapeField(updateUrl) + "\t" + EscapeField(digest) + "\n" + "N\t" +
              EscapeField(notes) + "\n";
    }
    std::cout << out;
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace fw::cli
