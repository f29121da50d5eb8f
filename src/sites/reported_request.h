#pragma once

// One request of an adapter, counted, timed and judged in its run's per-site report.

#include <functional>

#include "search/search_run.h"

namespace fw {

struct ReportedPage {
    Text text;
    TransferOutcome outcome;
};

// Runs `request` (which reads a page and fills in how it went) and records it for `site` in `run`.
ReportedPage ReportedRequest(const RunContext& run, ReportSite site,
                             const std::function<Text(TransferOutcome&)>& request);

// Whether an answered page is one of the site's own: it carries one of the site's `markers`, or at least
// the keyword searched for (a page without results still names it). A maintenance page, a block page or a
// redesigned site carry neither, and the report then says "页面格式已变化".
bool IsPageOfSite(std::string_view page, std::string_view keyword, const std::vector<Text>& markers);

}  // namespace fw
