#pragma once

// Whole files for tests: written in one piece, read in one piece.

#include <filesystem>
#include <string>
#include <string_view>

namespace fw::test {

// Writes `content` to `path` (folders made as needed); throws when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view content);

// The bytes of `path`; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace fw::test
