#include "update/update_endpoints.h"

#include "update/reveal_key.h"
#include "util/codec.h"

// kBuiltInHiddenCheck and kBuiltInHiddenNotes, written at build time by fw_hide_endpoints.
#include "update/built_in_endpoints.inc"

namespace fw {

UpdateEndpoints BuiltInUpdateEndpoints() {
    return {kBuiltInHiddenCheck, kBuiltInHiddenNotes};
}

UpdateEndpoints UpdateEndpointsFor(const SiteAddresses& addresses) {
    UpdateEndpoints endpoints = BuiltInUpdateEndpoints();
    if (!addresses.updateCheck.empty()) {
        endpoints.check = HideEndpoint(addresses.updateCheck);
    }
    if (!addresses.releaseNotes.empty()) {
        endpoints.notes = HideEndpoint(addresses.releaseNotes);
    }
    return endpoints;
}

Text HideEndpoint(std::string_view url) {
    return url.empty() ? Text() : HideText(url, kUpdateRevealKey);
}

Text RevealEndpoint(std::string_view hidden) {
    return RevealText(hidden, kUpdateRevealKey);
}

}  // namespace fw
