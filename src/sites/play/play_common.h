#pragma once

// What the two online-play adapters share: posting the search form and adding a play row.

#include <string_view>

#include "search/result_rows.h"
#include "search/search_engine.h"

namespace fw {

// POSTs "wd=" + the keyword's UTF-8 bytes as %XX to `searchAddress` (every other request setting at its
// default) and returns the answer as GBK text.
Text PostSearchForm(std::string_view searchAddress, std::string_view keyword);

// Appends one row to the online-play list under the run lock; scrolls it into view when asked.
void ListPlayResult(SearchEngine& engine, const PlayResult& result, bool scrollIntoView);

}  // namespace fw
