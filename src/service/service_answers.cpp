#include "service/service_answers.h"

#include <nlohmann/json.hpp>

#include "util/code_page.h"

namespace fw::service {
namespace {

using nlohmann::ordered_json;

std::string Dump(const ordered_json& value) {
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

std::string CheckAnswer(const std::vector<std::pair<std::string, Build>>& builds) {
    ordered_json list = ordered_json::array();
    for (const auto& [pathName, build] : builds) {
        list.push_back({{"pathName", pathName}, {"url", build.url}, {"md5", build.md5}});
    }
    const std::string json = Dump({{"list", list}});
    std::string answer;
    answer.reserve(json.size());
    for (const char c : json) {
        answer += c == '%' ? std::string("%25") : std::string(1, c);
    }
    return answer;
}

std::string NotesAnswer(std::string_view notesUtf8) {
    if (notesUtf8.empty()) {
        return Dump({{"state", 0}});
    }
    return Utf8ToGbk(Dump({{"state", 1}, {"msg", notesUtf8}}));
}

}  // namespace fw::service
