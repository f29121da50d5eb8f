#pragma once

// Writing a whole text to an open file descriptor (POSIX).

#include <string_view>

namespace fw {

// Writes every byte of `content` to `fd`, going on after short writes and interrupted calls. False when a
// write fails.
bool WriteAllTo(int fd, std::string_view content);

}  // namespace fw
