#pragma once

// The running program file as the update check describes it to the service.

#include <filesystem>

#include "util/types.h"

namespace fw {

// Where the running program's own file is read: the kernel's link to it, which still reads the running
// build when the file has been replaced or removed since the start.
inline const std::filesystem::path kRunningProgramFile = "/proc/self/exe";

struct ProgramFile {
    Text folder;  // the folder the program runs from, without a final "/"
    Text name;    // the file's name, in the file system's own bytes (UTF-8 on Linux)
};

// The folder and name of `programFile` (a link such as kRunningProgramFile is followed). Empty parts when
// it cannot be resolved.
ProgramFile LocateProgramFile(const std::filesystem::path& programFile);

// MD5 of the whole content of `programFile`, 32 lower-case hex digits; that of empty content when the
// file cannot be read.
Text ProgramDigest(const std::filesystem::path& programFile);

}  // namespace fw
