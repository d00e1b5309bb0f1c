/*
 * Checks that TextBuffer turns a float into the same characters as a default-formatted
 * std::ostringstream. viaStream makes the reference and viaBuffer the text under test, each from a
 * fresh object, so no formatting state carries over between values. The float tests differ in how
 * they choose values: listed edge cases, random floats, and a dense walk over the range written
 * without exponent. Integers are compared with a literal instead.
 */
#include "randomfloats.h"
#include "text/textbuffer.h"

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
    // Six significant digits with an exponent below 1e-4 and from 1e6 up: 0.0001f gives 0.0001 but
    // 0.00001f gives 1e-05, and 999999.5f rounds up to 1e+06.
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
    RandomFloats floats(11);
    for (int i = 0; i < 200000; ++i) {
        const float value = floats.next();
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(viaBuffer(value), viaStream(value)) << i;
    }
}

// Without exponent the buffer rounds by integer arithmetic: every magnitude from below 1e-4 to
// above 1e6 in steps of a few units in the last place, decimal ties (printf rounds them to
// even) and the values that round up into the next power of ten.
TEST(TextBuffer, WritesFloatsWithoutExponentAsTheDefaultStreamDoes)
{
    const float ties[] = {100000.5f, 100001.5f, 12345.25f, 12345.75f, 1234.125f, 1234.375f, 0.0009765625f,
                          -0.5f,     -100002.5f, 99999.5f, 9999.95f,  0.00099999995f, 9.9999995e-5f};
    for (const float value : ties) {
        SCOPED_TRACE(value);
        EXPECT_EQ(viaBuffer(value), viaStream(value));
    }
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    const float lowest = 9e-5f;
    const float highest = 1.1e6f;
    std::memcpy(&low, &lowest, sizeof low);
    std::memcpy(&high, &highest, sizeof high);
    // The bit patterns of positive floats rise with their values, so adding to the pattern walks
    // up the range in order, here through about 280,000 floats.
    for (std::uint32_t pattern = low; pattern < high; pattern += 997) {
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        ASSERT_EQ(viaBuffer(value), viaStream(value)) << pattern;
        ASSERT_EQ(viaBuffer(-value), viaStream(-value)) << pattern;
    }
    for (float decade = 1e-4f; decade < 2e6f; decade *= 10.0f) {
        float below = decade;
        // Near 1 the floats lie about 6e-8 apart, so 64 steps reach about 4e-6 down, past
        // 0.9999995, where six digits stop rounding up to 1.
        for (int i = 0; i < 64; ++i) {
            below = std::nextafter(below, 0.0f);
            ASSERT_EQ(viaBuffer(below), viaStream(below)) << below;
        }
    }
}

TEST(TextBuffer, WritesIntegersInPlainDecimal)
{
    TextBuffer text;
    text << 0 << ' ' << -12 << ' ' << static_cast<unsigned short>(65535) << ' ' << std::size_t{4000000000u} << '\n';
    EXPECT_EQ(text.text(), "0 -12 65535 4000000000\n");
}
