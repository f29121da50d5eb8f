#pragma once

// The update service's two addresses, the check endpoint and the release-notes endpoint. They are kept
// as hidden texts (HideText under kUpdateRevealKey), so that the addresses do not stand in the program
// file as plain text, and are revealed only when a request is made.
//
// The built-in ones come from the build: the CMake cache variable FW_UPDATE_SERVICE names the
// publisher's service (its base URL; the endpoints are that + "/check" and + "/notes"), hidden while
// building. A build without one has empty endpoints: the update threads then make no request and end as
// with an unreachable service. The settings keys "更新检查" and "更新日志" of "站点地址" take their place.

#include <string_view>

#include "app/site_addresses.h"
#include "util/types.h"

namespace fw {

struct UpdateEndpoints {
    Text check;  // hidden
    Text notes;  // hidden
};

UpdateEndpoints BuiltInUpdateEndpoints();

// The built-in endpoints, each replaced by the settings' whole URL where `addresses` has one.
UpdateEndpoints UpdateEndpointsFor(const SiteAddresses& addresses);

Text HideEndpoint(std::string_view url);
// The URL of a hidden endpoint; empty for an empty (or damaged) one.
Text RevealEndpoint(std::string_view hidden);

}  // namespace fw
