#pragma once

// One result page of one magnet site: fetch, cut into five field lists, clean, filter and list. Every
// source of kind `pages` reads its pages so, the built-in sites included: the page routines
// SearchBtrabbit, SearchZzs, SearchDss and SearchBtbook are SearchMagnetSite with their site. Runs on its
// own worker thread; many run at once.

#include <string_view>
#include <vector>

#include "search/result_rows.h"
#include "search/search_engine.h"
#include "sites/magnet/magnet_site_profile.h"

namespace fw {

// A page's bytes as the program's text: a site that serves UTF-8 is converted, one that serves GBK is
// taken as it is; either way up to the first zero byte.
Text MagnetPageText(const Bytes& bytes, SourceEncoding encoding);

// The results of one page text (GBK), cleaned, in page order. Their number is that of the names; a
// field list shorter than the names leaves that field empty in the results it does not reach.
std::vector<MagnetResult> ParseMagnetPage(const MagnetSiteProfile& profile, std::string_view pageText);

enum class ListedAs { Listed, DroppedAsDuplicate, DroppedByKeyword };

// Filters and appends one result under the run lock: a link already listed (with "过滤链接" checked) is
// counted and dropped, then a name without the keyword (with "精准搜索" checked), else the row is added.
ListedAs ListMagnetResult(SearchEngine& engine, const RunContext& run, const MagnetResult& result);

// ListMagnetResult for the source at `slot`, counted in its report as listed or dropped.
void ListAndReport(SearchEngine& engine, const RunContext& run, int slot, const MagnetResult& result);

// Page `page` of the source at `slot` of `run`, read with `profile`.
void SearchMagnetPage(SearchEngine& engine, const RunContext& run, const MagnetSiteProfile& profile, int slot,
                      int page);
void SearchMagnetSite(SearchEngine& engine, const RunContext& run, MagnetSite site, int page);

void SearchBtrabbit(SearchEngine& engine, const RunContext& run, int page);
void SearchZzs(SearchEngine& engine, const RunContext& run, int page);
void SearchDss(SearchEngine& engine, const RunContext& run, int page);
void SearchBtbook(SearchEngine& engine, const RunContext& run, int page);

}  // namespace fw
