#pragma once

// Whether the window's "立即更新" button may hand `UpdateUrl` to the desktop, whose default browser then
// downloads the file outside the program. The address comes from the update service's answer, so only
// web addresses go out: "http:" or "https:" (letter case ignored) followed by "//" and a host, without
// blanks or control characters. Anything else (an empty address, "file:", a shell command, a custom
// scheme whose handler might run something) is not handed on. Pure; safe on any thread.

#include <string_view>

namespace fw {

bool IsDownloadableAddress(std::string_view address);

}  // namespace fw
