#pragma once

// How much memory this process holds, for the benchmarks' memory figures.

namespace fw::test {

// The resident set, in MB.
double ResidentMegabytes();

}  // namespace fw::test
