#include "service/release_folder.h"

#include <sys/stat.h>

#include <fstream>

#include "util/codec.h"
#include "util/json_text.h"

namespace fw::service {
namespace {

// The manifest and the notes are the publisher's small texts; anything larger is a mistake, not read.
constexpr std::size_t kMaxManifestBytes = 1u << 20;
constexpr std::size_t kMaxNotesBytes = 1u << 20;

// The whole file, if it is a regular file of at most `maxBytes`.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string content(static_cast<std::size_t>(size), '\0');
    if (!in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
        return std::nullopt;
    }
    return content;
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<JsonValue> ReadManifest(const std::filesystem::path& root) {
    const auto text = ReadSmallFile(root / "manifest.json", kMaxManifestBytes);
    if (!text) {
        return std::nullopt;
    }
    auto manifest = ReadJsonText(*text);
    if (!manifest || !manifest->value.is_object()) {
        return std::nullopt;
    }
    return std::move(manifest->value);
}

}  // namespace

ReleaseFolder::ReleaseFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<Build> ReleaseFolder::CurrentBuild(std::string_view name) {
    return CurrentBuilds({name}).front();
}

std::vector<std::optional<Build>> ReleaseFolder::CurrentBuilds(const std::vector<std::string_view>& names) {
    std::vector<std::optional<Build>> builds(names.size());
    const auto manifest = ReadManifest(root_);
    if (!manifest) {
        return builds;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!IsPlainFileName(names[i])) {
            continue;
        }
        const auto url = manifest->find(std::string(names[i]));
        if (url == manifest->end() || !url->is_string()) {
            continue;
        }
        if (auto md5 = Digest(std::string(names[i]))) {
            builds[i] = Build{url->get<std::string>(), std::move(*md5)};
        }
    }
    return builds;
}

std::optional<std::string> ReleaseFolder::Digest(const std::string& name) {
    const std::filesystem::path path = root_ / "builds" / name;
    auto identify = [&](CachedDigest& file) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
        file.device = info.st_dev;
        file.inode = info.st_ino;
        file.size = info.st_size;
        file.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        return true;
    };
    auto same = [](const CachedDigest& a, const CachedDigest& b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
    };

    // One digest at a time: a build is read whole, and many clients asking at once after a new build was
    // dropped in should not each hold a copy of it.
    std::lock_guard guard(digestMutex_);
    CachedDigest before;
    if (!identify(before)) {
        digests_.erase(name);
        return std::nullopt;
    }
    if (const auto cached = digests_.find(name); cached != digests_.end() && same(cached->second, before)) {
        return cached->second.md5;
    }
    std::ifstream in(path, std::ios::binary);
    std::string content;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    before.md5 = Md5Hex(content);
    // A file that changed while it was read is answered, but hashed again next time.
    CachedDigest after;
    if (identify(after) && same(before, after)) {
        digests_[name] = before;
    } else {
        digests_.erase(name);
    }
    return before.md5;
}

std::string ReleaseFolder::NotesUtf8() const {
    return ReadSmallFile(root_ / "notes.txt", kMaxNotesBytes).value_or(std::string());
}

std::vector<std::string> ReleaseFolder::Problems() const {
    std::vector<std::string> problems;
    std::error_code error;
    if (!std::filesystem::is_directory(root_ / "builds", error)) {
        problems.push_back("no folder builds/: every check is answered with an empty list");
    }
    if (!ReadManifest(root_)) {
        problems.push_back("manifest.json is missing or not a JSON object of names and URLs");
    }
    const auto notesSize = std::filesystem::file_size(root_ / "notes.txt", error);
    if (!error && notesSize > kMaxNotesBytes) {
        problems.push_back("notes.txt is larger than 1 MiB and is not served");
    }
    return problems;
}

}  // namespace fw::service
