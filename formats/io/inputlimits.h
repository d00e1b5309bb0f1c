#pragma once

#include <cstdint>
#include <istream>
#include <optional>

// How much a read may take, so that no file, however it is made, makes ORVA take memory
// beyond reason: the input is at most kMaxInputBytes, and a read of n bytes stays within
// 10 n + 100 MiB at its peak.

// The largest model file ORVA reads: far beyond any real model, and small enough that what
// the readers build from it fits in memory.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;
// Why a file beyond kMaxInputBytes is not read.
constexpr const char* kInputTooLargeProblem = "the file is larger than 1 GiB, the most ORVA reads";

// What the model built from inputBytes of a file may take: the share of the read's bound
// left beside the file's text and the format's own records.
std::uint64_t modelMemoryBudget(std::uint64_t inputBytes);

// The bytes from the stream's position to its end, when it can tell (it can seek).
std::optional<std::uint64_t> bytesLeft(std::istream& in);
