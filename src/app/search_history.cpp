#include "app/search_history.h"

#include <algorithm>
#include <string>

#include "app/ini_file.h"
#include "app/settings_path.h"
#include "util/code_page.h"

namespace fw {
namespace {

const Text& Section() {
    static const Text section = Utf8ToGbk("搜索记录");
    return section;
}

void WriteHistory(const std::filesystem::path& iniPath, const std::vector<Text>& keywords) {
    EnsureSettingsFolder(iniPath);
    for (int i = 0; i < kSearchHistorySize; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        WriteIniValue(iniPath, Section(), std::to_string(i + 1),
                      slot < keywords.size() ? keywords[slot] : Text());
    }
}

}  // namespace

std::vector<Text> ReadSearchHistory(const std::filesystem::path& iniPath) {
    std::vector<Text> keywords;
    for (int i = 1; i <= kSearchHistorySize; ++i) {
        Text keyword = ReadIniValue(iniPath, Section(), std::to_string(i));
        if (!keyword.empty() && std::find(keywords.begin(), keywords.end(), keyword) == keywords.end()) {
            keywords.push_back(std::move(keyword));
        }
    }
    return keywords;
}

void RememberKeyword(const std::filesystem::path& iniPath, const Text& keyword) {
    // A value loses its surrounding blanks in the file, so a keyword of blanks only cannot be kept.
    if (keyword.find_first_not_of(" \t") == Text::npos) {
        return;
    }
    std::vector<Text> keywords = ReadSearchHistory(iniPath);
    std::erase(keywords, keyword);
    keywords.insert(keywords.begin(), keyword);
    if (keywords.size() > static_cast<std::size_t>(kSearchHistorySize)) {
        keywords.resize(kSearchHistorySize);
    }
    WriteHistory(iniPath, keywords);
}

void ClearSearchHistory(const std::filesystem::path& iniPath) {
    if (!ReadSearchHistory(iniPath).empty()) {
        WriteHistory(iniPath, {});
    }
}

}  // namespace fw
