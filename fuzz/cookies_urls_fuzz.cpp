// The cookie lists, header lines and URL routines with fuzzed texts.
//
// Input: a response header block, an old and a new cookie list, a URL and a separator, separated by zero
// bytes.

#include <set>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "net/cookie_lists.h"
#include "net/url_parts.h"
#include "util/text_primitives.h"
#include "util/text_split.h"

namespace {

using fw::fuzz::Require;

// A capital that is a character of its own; the second byte of a two-byte character may look like one.
bool HasAsciiCapital(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
        if (text[i] >= 'A' && text[i] <= 'Z') {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const std::string_view block = input.Text();
    fw::Text oldList(input.Text());
    fw::Text newList(input.Text());
    const std::string_view url = input.Text();
    const std::string_view separator = input.Text();

    const fw::Text received = fw::CollectSetCookies(block);
    // Each cookie is part of its "Set-Cookie: " line (which may run on past a CR LF that is no character
    // boundary of the walk).
    Require(received.size() <= block.size(), "a cookie list is no longer than its header block");
    for (const fw::Text& line : fw::SplitText(block, "\r\n")) {
        const fw::Text name = fw::HeaderName(line);
        const fw::Text value = fw::HeaderValue(line);
        const bool hasColon = line.find(':') != std::string::npos;
        Require(hasColon || (name.empty() && value.empty()), "a line without a colon has no name or value");
        Require(fw::TrimSpaces(name) == name && fw::TrimSpaces(value) == value, "name and value are trimmed");
    }

    const fw::Text newWithoutSpaces = fw::RemoveSpaces(newList);
    const fw::Text merged = fw::MergeCookies(oldList, newList);
    Require(oldList == merged, "the old list receives the merged one");
    Require(newList == newWithoutSpaces, "the new list loses its spaces");
    std::set<fw::Text> items;
    for (const fw::Text& item : fw::SplitText(merged, "; ")) {
        Require(item.size() < 8 || item.substr(item.size() - 8) != "=deleted", "deleted cookies are dropped");
        Require(items.insert(item).second, "no item twice");
    }

    const fw::Text host = fw::UrlHost(url);
    Require(!HasAsciiCapital(host) && !HasAsciiCapital(fw::UrlHost(url, true)), "hosts are in lower case");
    // A colon that is the second byte of a two-byte character is no colon.
    Require(fw::FindText(host, ":") == -1, "a host without its port has no colon");
    Require(fw::UrlPort(url) >= 0, "a port is never negative");
    const fw::Text path = fw::UrlPath(url);
    Require(!path.empty() && path.front() == '/', "a path starts with a slash");

    const fw::Text unique = fw::JoinUnique(merged + "; " + received, separator);
    Require(unique.size() <= merged.size() + 2 + received.size(), "JoinUnique never grows a list");
    return 0;
}
