#include "app/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "util/code_page.h"
#include "util/write_all.h"

namespace fw {
namespace {

// Far larger than any settings file; a bigger one is not read at all rather than loaded into memory.
constexpr std::uintmax_t kMaxIniFileBytes = 4u * 1024u * 1024u;

// A settings file saved as UTF-8 by an editor starts with this mark; its names and values are UTF-8.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The profile functions hand a value out without the quotes around it, single or double.
std::string_view WithoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare ignoring the letter case of ASCII characters only. In GBK a second byte may look like an
// ASCII letter; it is compared exactly, as part of its character. In UTF-8 every byte of a character
// beyond ASCII is 0x80 or above, so folding byte by byte is the same.
bool NamesEqual(std::string_view a, std::string_view b, bool utf8) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!utf8 && static_cast<unsigned char>(a[i]) >= 0x80) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) {
                return false;
            }
            ++i;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxIniFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

struct IniLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or empty for a last line without one
};

// A file as lines that join back to its exact bytes.
struct IniContent {
    std::string byteOrderMark;
    std::vector<IniLine> lines;

    bool IsUtf8() const { return !byteOrderMark.empty(); }

    // What the file's lines end with (that of its first line that has one); CR LF for a file without.
    std::string LineEnd() const {
        for (const IniLine& line : lines) {
            if (!line.end.empty()) {
                return line.end;
            }
        }
        return "\r\n";
    }

    std::string Join() const {
        std::string joined = byteOrderMark;
        for (const IniLine& line : lines) {
            joined += line.text;
            joined += line.end;
        }
        return joined;
    }
};

IniContent SplitIniContent(std::string_view content) {
    IniContent result;
    if (content.starts_with(kUtf8ByteOrderMark)) {
        result.byteOrderMark = kUtf8ByteOrderMark;
        content.remove_prefix(kUtf8ByteOrderMark.size());
    }
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        const bool ended = newline != std::string_view::npos;
        std::string_view text = content.substr(0, ended ? newline : content.size());
        std::string_view end;
        if (ended) {
            const bool crLf = text.ends_with('\r');
            text.remove_suffix(crLf ? 1 : 0);
            end = crLf ? "\r\n" : "\n";
        }
        result.lines.push_back({std::string(text), std::string(end)});
        content.remove_prefix(ended ? newline + 1 : content.size());
    }
    return result;
}

// A name or value as the file holds it: the GBK text itself, or its UTF-8 form in a UTF-8 file.
std::string InFileEncoding(std::string_view text, const IniContent& content) {
    return content.IsUtf8() ? GbkToUtf8(text) : std::string(text);
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// A key line that would not read back as written: a line break would start another line, a "=" in the
// key would end the key early and a "]" in the section name would end that early.
bool CanBeStored(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasLineBreak = [](std::string_view text) { return text.find_first_of("\r\n") != text.npos; };
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) &&
           key.find('=') == std::string_view::npos && section.find(']') == std::string_view::npos;
}

// Where a write goes: the file itself, or the file a symbolic link to it leads to, so that the link stays.
std::filesystem::path FollowLinks(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40;
    std::filesystem::path path = file;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// Serialises the writers of one file across processes (two windows open at once) for one read, change and
// write, with an advisory lock on a lock file beside it. Where the folder refuses a new file, the file
// itself carries the lock. A writer that cannot get the lock within a few seconds (a stuck peer) writes
// all the same rather than hang.
class WriterLock {
  public:
    explicit WriterLock(const std::filesystem::path& target) {
        std::filesystem::path lockFile = target;
        lockFile += ".lock";
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd_ < 0) {
            fd_ = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd_ < 0) {
            return;
        }
        constexpr auto kPatience = std::chrono::seconds(10);
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~WriterLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // releases the lock
        }
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

  private:
    int fd_ = -1;
};

// Overwrites the file where it is: for a folder that refuses new files. A crash in the middle could cut
// the file short, so this is only the fallback.
bool WriteInPlace(const std::filesystem::path& target, std::string_view content) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAllTo(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
    return ::close(fd) == 0 && written;
}

// Writes a complete new file beside the old one, with the old one's permissions and owner, and renames it
// over the old one, so that a crash while writing never loses the other settings. Falls back to writing in
// place when the folder refuses the new file.
bool ReplaceFile(const std::filesystem::path& target, std::string_view content) {
    static std::atomic<unsigned> writeCount{0};
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    std::filesystem::path temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writeCount++);
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return exists && WriteInPlace(target, content);
    }
    if (exists) {
        // The creation mode passed the umask; the owner is that of whoever writes. Both as they were.
        [[maybe_unused]] const int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
        ::fchmod(fd, mode);
    }
    const bool written = WriteAllTo(fd, content);
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return written && closed && exists && WriteInPlace(target, content);
}

// The value of `key` in the first copy of `section`; the empty text when either is missing.
Text ValueIn(const IniContent& content, std::string_view section, std::string_view key) {
    const std::string sectionName = InFileEncoding(TrimBlanks(section), content);
    const std::string keyName = InFileEncoding(TrimBlanks(key), content);
    bool inSection = false;
    for (const IniLine& line : content.lines) {
        if (const auto name = SectionName(line.text)) {
            if (inSection) {
                break;  // a later copy of the section is not read, as the profile functions do
            }
            inSection = NamesEqual(*name, sectionName, content.IsUtf8());
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (const auto entry = ParseKeyLine(line.text);
            entry && NamesEqual(entry->key, keyName, content.IsUtf8())) {
            const std::string_view value = WithoutQuotes(entry->value);
            return content.IsUtf8() ? Utf8ToGbk(value) : Text(value);
        }
    }
    return {};
}

// Sets `key` in the first copy of `section` to `value`, adding the key (and the section) when missing.
void SetValue(IniContent& content, std::string_view section, std::string_view key, std::string_view value) {
    std::vector<IniLine>& lines = content.lines;
    const std::string lineEnd = content.LineEnd();
    const std::string sectionName = InFileEncoding(TrimBlanks(section), content);
    const std::string keyName = InFileEncoding(TrimBlanks(key), content);
    std::string newLine = InFileEncoding(key, content);
    newLine += '=';
    newLine += InFileEncoding(value, content);

    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> lastEntryLine;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (sectionLine) {
                break;  // past the end of our section; a later copy of it stays as it is
            }
            if (NamesEqual(*name, sectionName, content.IsUtf8())) {
                sectionLine = i;
                lastEntryLine = i;
            }
            continue;
        }
        if (!sectionLine) {
            continue;
        }
        if (!TrimBlanks(lines[i].text).empty()) {
            lastEntryLine = i;
        }
        if (const auto entry = ParseKeyLine(lines[i].text);
            entry && NamesEqual(entry->key, keyName, content.IsUtf8())) {
            lines[i].text = newLine;
            return;
        }
    }
    // A line added after the last one gives that one the file's line end first.
    const std::size_t insertAt = sectionLine ? *lastEntryLine + 1 : lines.size();
    if (insertAt > 0 && lines[insertAt - 1].end.empty()) {
        lines[insertAt - 1].end = lineEnd;
    }
    std::vector<IniLine> added;
    if (!sectionLine) {
        added.push_back({"[" + InFileEncoding(section, content) + "]", lineEnd});
    }
    added.push_back({newLine, lineEnd});
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
}

// The file as it is before a change, read under the writers' lock: empty when there is none yet, nothing
// when it cannot be read or is absurdly large (it is then left alone rather than lost).
std::optional<IniContent> ReadForChange(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::exists(target, error)) {
        return IniContent{};
    }
    const std::optional<std::string> existing = ReadWholeFile(target);
    if (!existing) {
        return std::nullopt;
    }
    return SplitIniContent(*existing);
}

}  // namespace

Text ReadIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key) {
    return ReadIniValues(file, section, {Text(key)}).front();
}

std::vector<Text> ReadIniValues(const std::filesystem::path& file, std::string_view section,
                                const std::vector<Text>& keys) {
    std::vector<Text> values(keys.size());
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        return values;
    }
    const IniContent content = SplitIniContent(*bytes);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        values[i] = ValueIn(content, section, keys[i]);
    }
    return values;
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
    if (!CanBeStored(section, key, value)) {
        return false;
    }
    const std::filesystem::path target = FollowLinks(file);
    const WriterLock lock(target);
    std::optional<IniContent> content = ReadForChange(target);
    if (!content) {
        return false;
    }
    SetValue(*content, section, key, value);
    return ReplaceFile(target, content->Join());
}

bool ChangeIniValues(const std::filesystem::path& file, std::string_view section,
                     const std::vector<Text>& keys, const IniValuesChange& change) {
    const std::filesystem::path target = FollowLinks(file);
    const WriterLock lock(target);
    std::optional<IniContent> content = ReadForChange(target);
    if (!content) {
        return false;
    }
    std::vector<Text> before;
    for (const Text& key : keys) {
        before.push_back(ValueIn(*content, section, key));
    }
    const std::vector<Text> after = change(before);
    if (after.size() != keys.size()) {
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!CanBeStored(section, keys[i], after[i])) {
            return false;
        }
    }
    if (after == before) {
        return true;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (after[i] != before[i]) {
            SetValue(*content, section, keys[i], after[i]);
        }
    }
    return ReplaceFile(target, content->Join());
}

}  // namespace fw
