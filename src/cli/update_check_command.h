#pragma once

#include "cli/cli_options.h"

namespace fw::cli {

// Runs the update check and the release-notes request as the window does at start, waits for both and
// prints the outcome. Returns the exit status: 0 whatever the service answered.
int RunUpdateCheckCommand(const CliOptions& options);

}  // namespace fw::cli
