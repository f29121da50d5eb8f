#pragma once

// The publisher's release folder, read afresh for every request so that a build or notes dropped in are
// served without a restart:
//     DIR/builds/NAME     the current build of the program file NAME
//     DIR/manifest.json   {"NAME": "download URL", ...}
//     DIR/notes.txt       the release notes in UTF-8; absent or empty: none
// A build's MD5 is computed by the service and kept until the file changes (another file, size or
// modification time). Drop a new build in by renaming it into place, so that no request reads it half
// written. Safe on any number of threads at once.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::service {

struct Build {
    std::string url;
    std::string md5;  // 32 lower-case hex digits
};

class ReleaseFolder {
  public:
    explicit ReleaseFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The current build of the program file `name`: nullopt unless builds/NAME is a readable file and the
    // manifest gives its URL. A name that is not a plain file name ("", ".", "..", one holding "/") is
    // never looked up.
    std::optional<Build> CurrentBuild(std::string_view name);
    // The same for several names at once, with one reading of the manifest.
    std::vector<std::optional<Build>> CurrentBuilds(const std::vector<std::string_view>& names);

    // The notes in UTF-8; empty when there are none.
    std::string NotesUtf8() const;

    // What is wrong with the folder as a whole, in plain words, for the log at start; empty when nothing.
    std::vector<std::string> Problems() const;

  private:
    struct CachedDigest {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long modifiedNs = 0;
        std::string md5;
    };

    std::optional<std::string> Digest(const std::string& name);

    std::filesystem::path root_;
    std::mutex digestMutex_;
    std::map<std::string, CachedDigest> digests_;
};

}  // namespace fw::service
