#include "service/check_body.h"

#include "util/json_text.h"

namespace fw::service {
namespace {

constexpr std::string_view kKeyField = "key=";
constexpr std::string_view kListField = "&list=";

std::string BackslashesAsThemselves(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace

CheckBody ReadCheckBody(std::string_view body) {
    CheckBody read;
    if (!body.starts_with(kKeyField)) {
        return read;
    }
    body.remove_prefix(kKeyField.size());
    const std::size_t keyEnd = body.find('&');
    read.key = std::string(body.substr(0, keyEnd));
    if (keyEnd == std::string_view::npos || !body.substr(keyEnd).starts_with(kListField)) {
        return read;
    }
    const std::optional<ParsedJson> list =
        ReadJsonText(BackslashesAsThemselves(body.substr(keyEnd + kListField.size())));
    if (!list || !list->value.is_array()) {
        return read;
    }
    for (const JsonValue& item : list->value) {
        const auto pathName = item.is_object() ? item.find("pathName") : item.end();
        if (!item.is_object() || pathName == item.end() || !pathName->is_string()) {
            read.pathNames.clear();
            return read;
        }
        read.pathNames.push_back(pathName->get<std::string>());
    }
    read.wellFormed = true;
    return read;
}

}  // namespace fw::service
