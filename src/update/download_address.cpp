#include "update/download_address.h"

#include <algorithm>
#include <cctype>

namespace fw {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool IsDownloadableAddress(std::string_view address) {
    std::string_view rest;
    if (StartsWithIgnoringCase(address, "http://")) {
        rest = address.substr(7);
    } else if (StartsWithIgnoringCase(address, "https://")) {
        rest = address.substr(8);
    } else {
        return false;
    }
    const bool hasHost = !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    return hasHost && plain;
}

}  // namespace fw
