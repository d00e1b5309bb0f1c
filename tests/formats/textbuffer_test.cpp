/*
 * Compares the text TextBuffer writes for floats with that of a default std::ostringstream, over
 * listed edge cases and random bit patterns, and its integers with a literal. viaStream and
 * viaBuffer use a new object per value, so each comparison stands alone.
 */
#include "textbuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

namespace {

std::string viaStream(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string viaBuffer(float value)
{
    TextBuffer text;
    text << value;
    return text.text();
}

} // namespace

TEST(TextBuffer, WritesFloatsAsTheDefaultStreamDoes)
{
    const float cases[] = {0.0f, -0.0f, 0.5f, 1.0f, 0.123456789f, 1234567.0f, 1e-7f, 100000.0f, 999999.5f, 1e6f,
                           0.0001f, 0.00001f, -3.25f, 1.17549435e-38f, 1e-45f, std::numeric_limits<float>::max(),
                           0.999999f, 9.999995f, 0.1f, 2.5e-5f};
    for (const float value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(viaBuffer(value), viaStream(value));
    }
}

TEST(TextBuffer, WritesEveryKindOfRandomFloatAsTheDefaultStreamDoes)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        // Drawing bits rather than values makes all exponents equally likely, so tiny and huge
        // floats come up as often as ordinary ones. About one pattern in 256 is an infinity or NaN
        // and is skipped.
        const std::uint32_t pattern = bits(random);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(viaBuffer(value), viaStream(value)) << pattern;
    }
}

TEST(TextBuffer, WritesIntegersInPlainDecimal)
{
    TextBuffer text;
    text << 0 << ' ' << -12 << ' ' << static_cast<unsigned short>(65535) << ' ' << std::size_t{4000000000u} << '\n';
    EXPECT_EQ(text.text(), "0 -12 65535 4000000000\n");
}
