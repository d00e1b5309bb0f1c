/*
 * Measures input for the readers: how much memory a model may take for a given file size, and how
 * many bytes a seekable stream still holds.
 */
#include "io/inputlimits.h"

std::uint64_t modelMemoryBudget(std::uint64_t inputBytes)
{
    return 6 * inputBytes + (std::uint64_t{64} << 20);
}

std::optional<std::uint64_t> bytesLeft(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    if (!buffer)
        return std::nullopt;
    const std::streampos here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here == std::streampos(-1))
        return std::nullopt;
    const std::streampos end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Go back before judging the result, so that the caller's position is restored even when the
    // end could not be found.
    buffer->pubseekpos(here, std::ios_base::in);
    if (end == std::streampos(-1) || end < here)
        return std::nullopt;
    return static_cast<std::uint64_t>(end - here);
}
