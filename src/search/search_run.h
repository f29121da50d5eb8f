#pragma once

// What one search run hands to its workers: the keyword as typed when the run started, the sites'
// addresses, the sources it searches, the page each source ended at and the sites' reports. Immutable
// apart from those ends and the reports, and shared by every worker of the run, so a worker that outlives its
// run still reads its own keyword.

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "app/site_addresses.h"
#include "search/search_sources.h"
#include "search/site_report.h"
#include "util/types.h"

namespace fw {

// The built-in magnet sites, in their dispatch order (and so their places among a run's sources).
enum class MagnetSite { Btrabbit = 0, Zzs = 1, Dss = 2, Btbook = 3 };
inline constexpr int kMagnetSiteCount = 4;

// The two video sites, whose reports follow those of the sources.
enum class PlaySite { Play7dds = 0, Lexiang = 1 };

struct RunContext {
    // Without `sources`, the run knows the four built-in sites by their labels (and searches nothing).
    explicit RunContext(Text keywordText, SiteAddresses siteAddresses = {},
                        std::shared_ptr<const SearchSources> runSources = nullptr);

    const Text keyword;
    // The sites' addresses when the run started: a change in the settings takes effect with the next run.
    const SiteAddresses addresses;
    // The magnet sources of this run, in dispatch order; a source is known by its place ("slot") here.
    const std::shared_ptr<const SearchSources> sources;
    // What each site did in this run: the sources' reports, then 7DDS's and 乐享电影网's.
    mutable SiteReports reports;
    // The last page each source is still asked for, lowered by its page routine to a page that yields no
    // result: the pages after it are skipped for the rest of the run, while an earlier page that a later
    // one overtook is still read. Each run has its own marks, so a late worker of an earlier run cannot end
    // a source in the new one.
    mutable std::vector<std::atomic<int>> lastPage;

    // Whether page `page` of the source at `slot` is past the source's end.
    bool IsPastLastPage(int slot, int page) const;
    // Ends the source at `slot` with page `page` (an earlier end stays).
    void EndSourceAt(int slot, int page) const;
    // Whether a page of the source at `slot` has ended it.
    bool SourceEnded(int slot) const;

    int SourceCount() const { return static_cast<int>(sources->sources.size()); }
    int PlaySlot(PlaySite site) const { return SourceCount() + static_cast<int>(site); }
};

}  // namespace fw
