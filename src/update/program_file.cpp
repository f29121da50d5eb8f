#include "update/program_file.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "util/codec.h"

namespace fw {

ProgramFile LocateProgramFile(const std::filesystem::path& programFile) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::read_symlink(programFile, error);
    if (error) {
        resolved = programFile;  // not a link
    } else if (resolved.is_relative()) {
        resolved = programFile.parent_path() / resolved;
    }
    resolved = std::filesystem::absolute(resolved, error);
    if (error) {
        return {};
    }
    // The kernel marks the link of a program whose file was replaced while it ran (an upgrade); the
    // name is still the program's own.
    std::string text = resolved.string();
    constexpr std::string_view kDeletedMark = " (deleted)";
    if (text.size() > kDeletedMark.size() && text.ends_with(kDeletedMark)) {
        text.resize(text.size() - kDeletedMark.size());
        resolved = text;
    }
    return {resolved.parent_path().string(), resolved.filename().string()};
}

Text ProgramDigest(const std::filesystem::path& programFile) {
    std::ifstream in(programFile, std::ios::binary);
    Bytes content;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        content.clear();  // a file that cannot be read counts as empty
    }
    return Md5Hex(content);
}

}  // namespace fw
