// The INI reader and writer over fuzzed files: a write of one key, then a read, gives that value, and the
// write leaves every other line of the file as it was.
//
// Input: section, key and value, then the file's bytes (zero bytes included), the first three separated
// by zero bytes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_file.h"
#include "fuzz_input.h"

namespace {

using fw::fuzz::Require;

// A folder of this run's own for the file; it goes when the run ends.
const std::filesystem::path& IniPath() {
    static const std::filesystem::path path = [] {
        static std::string folder =
            (std::filesystem::temp_directory_path() / "ferrowind-fuzz-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return std::filesystem::path(folder) / "Configuration.ini";
    }();
    return path;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's lines, each with its line end.
std::vector<std::string> Lines(std::string_view content) {
    std::vector<std::string> lines;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
        lines.emplace_back(content.substr(0, length));
        content.remove_prefix(length);
    }
    return lines;
}

// Texts that read back exactly as written: nothing the reader trims, unquotes or splits at.
bool IsPlain(std::string_view text, bool asciiOnly) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '\t' ||
        text.back() == '\t') {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '[' || c == ']' || c == '=' || c == '"' || c == '\'' ||
            (asciiOnly && byte >= 0x80)) {
            return false;
        }
    }
    return true;
}

// After a write, every line but the one written is as it was: one line replaced, or one or two added, the
// line before them perhaps given the line end it lacked.
void CheckOtherLines(std::string_view before, std::string_view after) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = before.starts_with(kByteOrderMark);
    Require(after.starts_with(kByteOrderMark) == marked, "a write keeps the byte-order mark or its lack");
    if (marked) {
        before.remove_prefix(kByteOrderMark.size());
        after.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<std::string> old = Lines(before);
    const std::vector<std::string> now = Lines(after);
    Require(now.size() >= old.size() && now.size() <= old.size() + 2, "a write adds at most two lines");
    std::size_t same = 0;
    while (same < old.size() && old[same] == now[same]) {
        ++same;
    }
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < old.size() - same &&
           old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd]) {
        ++sameAtEnd;
    }
    const std::size_t changedOld = old.size() - same - sameAtEnd;
    if (now.size() == old.size()) {
        Require(changedOld <= 1, "a replacing write changes one line");
        return;
    }
    // Lines were added after old line `same - 1` or at `same`; a last line that gained a line end counts too.
    const bool gainedEnd = changedOld == 1 && !old[same].ends_with('\n') &&
                           (now[same] == old[same] + "\r\n" || now[same] == old[same] + "\n");
    Require(changedOld == 0 || gainedEnd, "an adding write leaves the other lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const std::string section(input.Text());
    const std::string key(input.Text());
    const std::string value(input.Text());
    const std::string_view file = input.Rest();
    const std::filesystem::path& path = IniPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }

    fw::ReadIniValue(path, section, key);
    const bool written = fw::WriteIniValue(path, section, key, value);
    const std::string after = ReadAll(path);
    if (!written) {
        Require(after == file, "a refused write leaves the file alone");
        return 0;
    }
    CheckOtherLines(file, after);
    const bool utf8 = file.starts_with("\xEF\xBB\xBF");
    if (IsPlain(section, utf8) && IsPlain(key, utf8) && (value.empty() || IsPlain(value, utf8))) {
        Require(fw::ReadIniValue(path, section, key) == value, "a written value reads back");
    }
    return 0;
}
