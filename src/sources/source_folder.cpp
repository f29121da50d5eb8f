#include "sources/source_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "sources/source_reader.h"
#include "util/write_all.h"

namespace fw {
namespace {

std::string Named(const std::string& fileName) {
    return "sources/" + fileName;
}

// The definition files in file-name order (byte order of the names); other entries are not files of
// the folder's and are passed over.
std::vector<std::filesystem::path> DefinitionFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        std::error_code typeError;
        if (path.extension() == ".json" && entries->is_regular_file(typeError)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

// The file's bytes, or nothing (and a problem) when it cannot be read or is too large.
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::string& problem) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        problem = "cannot be read";
        return std::nullopt;
    }
    if (size > kMaxSourceFileBytes) {
        problem = "larger than 1 MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // Read no further than the cap, should the file grow meanwhile.
    bytes.resize(static_cast<std::size_t>(kMaxSourceFileBytes) + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || !in.is_open()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxSourceFileBytes) {
        problem = "larger than 1 MiB";
        return std::nullopt;
    }
    return bytes;
}

bool ReadableByOthers(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace

std::filesystem::path SourceFolderOf(const std::filesystem::path& iniPath) {
    return iniPath.parent_path() / "sources";
}

SourceFolderReading ReadSourceFolder(const std::filesystem::path& folder) {
    SourceFolderReading reading;
    const std::vector<std::filesystem::path> paths = DefinitionFiles(folder);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string fileName = paths[i].filename().string();
        if (i == kMaxSourceFiles) {
            reading.problems.push_back("sources/: more than " + std::to_string(kMaxSourceFiles) +
                                       " definition files; " + std::to_string(paths.size() - i) +
                                       " skipped, from " + Named(fileName) + " on");
            break;
        }
        std::string problem;
        const std::optional<std::string> bytes = ReadWhole(paths[i], problem);
        if (!bytes) {
            reading.problems.push_back(Named(fileName) + ": " + problem);
            continue;
        }
        DefinitionReading definition = ReadSourceDefinition(*bytes);
        if (!definition.definition) {
            reading.problems.push_back(Named(fileName) + ": " + definition.problem);
            continue;
        }
        const TorznabDefinition& torznab = definition.definition->torznab;
        if (definition.definition->kind == SourceKind::Torznab && torznab.apiKey &&
            ReadableByOthers(paths[i])) {
            reading.warnings.push_back(Named(fileName) +
                                       ": holds an API key that other users can read (chmod 600 the file)");
        }
        reading.files.push_back(SourceFile{fileName, std::move(*definition.definition)});
    }
    return reading;
}

namespace {

std::string FileStemFor(const std::string& label, SourceKind kind) {
    std::string stem;
    for (const char ch : label) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (digit || letter) {
            stem += letter && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        } else if (!stem.empty() && stem.back() != '-') {
            stem += '-';
        }
    }
    while (!stem.empty() && stem.back() == '-') {
        stem.pop_back();
    }
    return stem.empty() ? (kind == SourceKind::Torznab ? "torznab" : "source") : stem;
}

}  // namespace

std::string WriteNewDefinitionFile(const std::filesystem::path& folder, const SourceDefinition& definition) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string stem = FileStemFor(definition.label, definition.kind);
    const std::string text = WriteSourceDefinition(definition);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string name = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".json";
        const std::filesystem::path path = folder / name;
        // Made with the owner's rights only, and never over a file that is there.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return {};
        }
        const bool written = WriteAllTo(fd, text);
        if (::close(fd) != 0 || !written) {
            std::filesystem::remove(path, ignored);
            return {};
        }
        return name;
    }
    return {};
}

}  // namespace fw
