#pragma once

// The keywords searched last, newest first, at most 20, kept in the settings file under the program's
// own section "搜索记录" (keys "1" … "20"), so the search box can offer them again.

#include <filesystem>
#include <vector>

#include "util/types.h"

namespace fw {

inline constexpr int kSearchHistorySize = 20;

std::vector<Text> ReadSearchHistory(const std::filesystem::path& iniPath);

// Puts `keyword` first; an earlier entry of the same keyword goes, and the oldest beyond 20.
void RememberKeyword(const std::filesystem::path& iniPath, const Text& keyword);

void ClearSearchHistory(const std::filesystem::path& iniPath);

}  // namespace fw
