#pragma once

// Whether two outputs of a benchmark hold the same bytes, read piece by piece so that the
// benchmark process stays small (the peak memory of the programs it starts counts it in).

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ombrel::bench {

// Where two files first differ, or none when their bytes are the same.
std::optional<std::uintmax_t> firstDifference(const std::filesystem::path& a,
                                              const std::filesystem::path& b);

} // namespace ombrel::bench
