#pragma once

// The addresses of every site the program reads. Sites move, so the settings file may point any of them
// elsewhere in its optional section "站点地址"; a missing or empty key keeps the built-in address.

#include <filesystem>
#include <vector>

#include "util/types.h"

namespace fw {

struct SiteAddresses {
    // "scheme://host[:port]" of each site, without a final "/".
    Text btrabbit;
    Text zzs;
    Text dss;
    Text btbook;
    Text play7dds;
    Text lexiang;
    Text board;
    // Whole URLs of the update service.
    Text updateCheck;
    Text releaseNotes;
};

SiteAddresses BuiltInSiteAddresses();

// The keys of "站点地址" (UTF-8) and the address each one sets: the seven sites, then the two update
// endpoints.
struct SiteAddressKey {
    const char* key;
    Text SiteAddresses::*member;
};
const std::vector<SiteAddressKey>& SiteAddressKeys();

// Writes one key of "站点地址" (an empty value: the built-in address again). False when the file cannot be
// written.
bool StoreSiteAddress(const std::filesystem::path& iniPath, const char* keyUtf8, const Text& value);

// Sets one address as a key of "站点地址" with `value` does: an empty value is the built-in address.
void ApplySiteAddress(SiteAddresses& addresses, Text SiteAddresses::*member, Text value);

// The built-in addresses with the keys of "站点地址" in `iniPath` applied.
SiteAddresses LoadSiteAddresses(const std::filesystem::path& iniPath);

}  // namespace fw
