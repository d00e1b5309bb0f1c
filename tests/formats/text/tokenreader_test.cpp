/*
 * Runs the same extractions on the same text through a std::istringstream, a BasicTokenReader over
 * memory and a StreamTokenReader over a second stream, and expects equal results. A Trace records
 * the value and flags after each extraction and then the unread text, so a wrong value, flag or
 * stopping place shows. expectSameAsStream compares the three for one type and one input; the
 * tests choose types and inputs, from a table of tricky tokens to seeded random text. One test
 * compares seeking and telling instead.
 */
#include "randomfloats.h"
#include "text/tokenreader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <sstream>

namespace {

// An unsigned number read in base 16: the stream set to std::hex, the reader's readHex.
struct HexNumber {
    // Stands in for the sentinel of this type, as sentinel returns a default HexNumber.
    unsigned int value = 7;
};

std::istream& operator>>(std::istream& in, HexNumber& number)
{
    // The basefield mask clears the old base while setting the new one. Decimal is set again
    // afterwards, so the base does not leak into later extractions from the stream.
    in.setf(std::ios::hex, std::ios::basefield);
    in >> number.value;
    in.setf(std::ios::dec, std::ios::basefield);
    return in;
}

// Gives the reader the same >> syntax as the stream, so step needs no special case for
// hexadecimal.
template <typename Buffer>
BasicTokenReader<Buffer>& operator>>(BasicTokenReader<Buffer>& reader, HexNumber& number)
{
    return reader.readHex(number.value);
}

// What a run of extractions of one type produced: each value with the stream flags after it,
// and what was left unread.
struct Trace {
    std::string steps;
    // Shows a reader that takes one character too many or too few even when its values are right.
    std::string rest;
};

template <typename T>
std::string describe(const T& value)
{
    // Floats are compared by their bits: std::to_string writes six decimals, which would make
    // 1e-45 and 0 look equal and hide errors in the last place.
    if constexpr (std::is_same_v<T, float>) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return std::to_string(bits);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "'" + value + "'";
    } else if constexpr (std::is_same_v<T, HexNumber>) {
        return std::to_string(value.value);
    } else {
        return std::to_string(value);
    }
}

template <typename T, typename Reader>
std::string step(Reader& reader, T& value)
{
    // The flags are not cleared between steps, so a failure carries into the next ones. Reading "1
    // 2" three times as int traces "1 2E 2FE ": the third extraction fails at the end and leaves
    // the 2 of the second.
    reader >> value;
    return describe(value) + (reader.fail() ? "F" : "") + (reader.eof() ? "E" : "") + " ";
}

// Starts each value at a sentinel so an extraction that leaves it alone shows.
template <typename T>
T sentinel()
{
    // A number that fails to parse stores 0, while an extraction that finds no text stores
    // nothing: as int, "abc" gives 0 and the empty input keeps 7.
    if constexpr (std::is_same_v<T, std::string>)
        return "unchanged";
    else if constexpr (std::is_same_v<T, HexNumber>)
        return HexNumber{};
    else
        return static_cast<T>(7);
}

template <typename T>
Trace withStream(const std::string& input, int count)
{
    std::istringstream in(input);
    Trace trace;
    T value = sentinel<T>();
    for (int i = 0; i < count; ++i)
        trace.steps += step(in, value);
    trace.rest.assign(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
    return trace;
}

template <typename T>
Trace withMemoryReader(const std::string& input, int count)
{
    // The buffer is given a pointer range into input, and its position after the last step marks
    // where the unread text begins.
    MemoryBuffer buffer(input.data(), input.data() + input.size());
    BasicTokenReader<MemoryBuffer> reader(buffer);
    Trace trace;
    T value = sentinel<T>();
    for (int i = 0; i < count; ++i)
        trace.steps += step(reader, value);
    trace.rest.assign(buffer.position(), input.data() + input.size());
    return trace;
}

template <typename T>
Trace withStreamReader(const std::string& input, int count)
{
    std::istringstream in(input);
    Trace trace;
    {
        // The reader is destroyed before the stream is looked at, so the flags and the rest taken
        // below are what the stream holds once the reader is done with it.
        StreamTokenReader reader(in);
        T value = sentinel<T>();
        for (int i = 0; i < count; ++i)
            trace.steps += step(reader, value);
    }
    trace.steps += std::string(in.fail() ? "F" : "") + (in.eof() ? "E" : "");
    trace.rest.assign(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
    return trace;
}

template <typename T>
void expectSameAsStream(const std::string& input, int count = 3)
{
    SCOPED_TRACE("input '" + input + "'");
    const Trace expected = withStream<T>(input, count);
    const Trace memory = withMemoryReader<T>(input, count);
    EXPECT_EQ(memory.steps, expected.steps);
    EXPECT_EQ(memory.rest, expected.rest);
    const Trace stream = withStreamReader<T>(input, count);
    // withStreamReader appends the final flags of the underlying stream to its steps, so the
    // expected text needs them too. They come from a separate plain run; for "1 2" as int that
    // adds "FE".
    std::istringstream flagsOnly(input);
    T ignored{};
    for (int i = 0; i < count; ++i)
        flagsOnly >> ignored;
    EXPECT_EQ(stream.steps, expected.steps + (flagsOnly.fail() ? "F" : "") + (flagsOnly.eof() ? "E" : ""));
    EXPECT_EQ(stream.rest, expected.rest);
}

template <typename T>
void expectSameForAll(const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
        expectSameAsStream<T>(input);
}

// Every type reads the whole table, so a token chosen for one type also tests how the others stop
// or fail on it. The literal "\xff" "5" is split because a hexadecimal escape would otherwise take
// the 5 as a further digit.
const std::vector<std::string> kTrickyTokens = {
    "", "   ", "+5", "-0", "-", "+", ".", "-.5", ".5", "5.", "00012", "0x10", "0X1A", "1e5", "1E5", "1e", "1e+",
    "1e-5x", "1e5.5", "1.2.3", "1,5", "inf", "-inf", "nan", "NaN", "infinity", "abc", "12abc", "abc12",
    "65535", "65536", "-1", "-65535", "-65536", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "4294967295", "4294967296", "-4294967295", "-4294967296", "99999999999999999999999",
    "3.4028234e38", "3.5e38", "-3.5e38", "1e-38", "1e-45", "1e-50", "0.1234567890123456789012345",
    "1" + std::string(200, '0'), "0." + std::string(200, '0') + "1", "1e999999999999999999",
    "\r\n12\r\n", "12\r", "\v\f 7\t8", "7\n", "0 1 2", "1 2", "TRUE", "true", "2", "01", "1\x01",
    "\xff" "5", "5\xe9", "--5", "+-5", "e5", ".e5", "0e", "0.e1",
    "0x", "0xg", "-0x1f", "0x0x1", "00x5", "0XaB", "ffffffff", "FFFFFFFF0", "100000000", "-ffffffff",
    "7fff", "32767", "32768", "-32768", "-32769", "4200", "10200 3", "x5", "+0012.5", "-000", "+.5", "0000e5",
    "+1e+5", "1E-5", "-0.0e0", "+0", "+e5", "5e+", "12.5\t3",
    // Around the longest numbers read without an overflow check, per type and base.
    "999", "9999", "99999", "-9999", "fff", "ffff", "fffffff", "999999999", "1000000000", "-999999999",
    "999999999999999999", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
    "-9223372036854775809", "18446744073709551615", "18446744073709551616", "0", "-0x", "+0x5", "0\n", "7-",
};

} // namespace

TEST(TokenReader, ReadsWordsLikeAStream)
{
    expectSameForAll<std::string>(kTrickyTokens);
}

TEST(TokenReader, ReadsFloatsLikeAStream)
{
    expectSameForAll<float>(kTrickyTokens);
}

TEST(TokenReader, ReadsIntegersLikeAStream)
{
    // The types overflow at different entries: 65536 fits an int but not an unsigned short, and
    // 32768 fits an unsigned short but not a short, which gets 32767 and the fail flag.
    expectSameForAll<int>(kTrickyTokens);
    expectSameForAll<unsigned int>(kTrickyTokens);
    expectSameForAll<unsigned short>(kTrickyTokens);
    expectSameForAll<short>(kTrickyTokens);
}

TEST(TokenReader, ReadsHexadecimalLikeAStreamSetToHex)
{
    // Letters are digits here: "12abc" is the single number 76476, where the int test stops after
    // 12.
    expectSameForAll<HexNumber>(kTrickyTokens);
}

// A look-ahead that rewinds, as the PIE reader does: positions and flags as the stream's own.
TEST(TokenReader, TellsAndSeeksLikeAStream)
{
    for (const std::string input : {"LEVEL 1 POINTS", "a b", "a", "7 x"}) {
        SCOPED_TRACE(input);
        std::istringstream reference(input);
        std::istringstream viaReader(input);
        // Two rounds of: mark, read a word and a number, rewind, read the word again.
        auto traceOf = [](auto& in) {
            std::string trace;
            std::string word;
            int number = 0;
            for (int round = 0; round < 2; ++round) {
                // In the second round this lies after the first word: 5 for "LEVEL 1 POINTS". For
                // "a" that word ended at the end of the text, so the stream's tellg gives -1 and
                // the later seek fails.
                const std::streampos start = in.tellg();
                in >> word >> number;
                trace += word + std::to_string(number) + (in.fail() ? "F" : "") + (in.eof() ? "E" : "");
                trace += std::to_string(in.tellg()) + " ";
                // A failed stream ignores seekg, so the flags must be cleared before going back to
                // the mark.
                in.clear();
                in.seekg(start);
                trace += std::to_string(in.tellg()) + " ";
                in >> word;
            }
            return trace;
        };
        std::string trace;
        {
            StreamTokenReader reader(viaReader);
            trace = traceOf(reader);
        }
        const std::string expected = traceOf(reference);
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(viaReader.rdstate(), reference.rdstate());
    }
}

TEST(TokenReader, ReadsBooleansLikeAStreamWithoutBoolalpha)
{
    // Without boolalpha only 0 and 1 are valid: "2" stores true and sets the fail flag, and "true"
    // fails as text without digits.
    expectSameForAll<bool>(kTrickyTokens);
}

TEST(TokenReader, AgreesWithTheStreamOnRandomText)
{
    // Short strings over the characters that matter to number and word scanning.
    const std::string alphabet = "0123456789+-.eExXainfFbc \t\r\n\v";
    // The fixed seed and the plain remainders produce the same strings on each run, so a failure
    // can be repeated. Lengths run from 0 to 15, the empty string included.
    std::mt19937 random(20261221);
    for (int i = 0; i < 4000; ++i) {
        std::string input;
        const int length = static_cast<int>(random() % 16);
        for (int j = 0; j < length; ++j)
            input.push_back(alphabet[random() % alphabet.size()]);
        expectSameAsStream<float>(input, 4);
        expectSameAsStream<int>(input, 4);
        expectSameAsStream<unsigned int>(input, 4);
        expectSameAsStream<unsigned short>(input, 4);
        expectSameAsStream<short>(input, 4);
        expectSameAsStream<HexNumber>(input, 4);
        expectSameAsStream<bool>(input, 4);
        expectSameAsStream<std::string>(input, 4);
        // EXPECT failures do not end the test, so it stops here after the first string that
        // differs rather than flooding the log.
        if (HasFailure())
            return;
    }
}

TEST(TokenReader, AgreesWithTheStreamOnRandomFloatsOfEveryMagnitude)
{
    RandomFloats floats(7);
    for (int i = 0; i < 20000; ++i) {
        const float value = floats.next();
        std::ostringstream text;
        // Precisions 0 to 11 give both heavily rounded texts and ones with more digits than a
        // float can hold. Each value is written in default and then scientific notation, hence the
        // count of 2.
        text.precision(i % 12);
        text << value << ' ' << std::scientific << value;
        expectSameAsStream<float>(text.str(), 2);
        if (HasFailure())
            return;
    }
}

// Short decimals, converted without a call in memory: the edges of that path (24-bit
// mantissas, scales of 10^10) and random ones around them, against the stream.
TEST(TokenReader, AgreesWithTheStreamOnShortDecimals)
{
    // 16777216 is 2^24; 16777217 has no float of its own, lies halfway between two and rounds to
    // the even one, 16777216.
    expectSameForAll<float>({"16777216", "16777217", "1677721.6", "1677721.7", "99999999", "123456789", "1e10",
                             "1e11", "1e-10", "1e-11", "0.0000000001", "0.00000000001", "12345678e10",
                             "0.12345678e-2", "5e01", "5e001", "-0.000", "0.3", "0.7e-5", "8388609.5"});
    std::mt19937 random(11);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random() % 100000000u);
        // The point may land before the first digit or after the last: "1234" can become ".1234"
        // or "1234.". Half of the numbers also get an exponent from -12 to 12.
        const std::size_t point = random() % (digits.size() + 1);
        digits.insert(point, ".");
        if (random() % 2)
            digits += "e" + std::to_string(static_cast<int>(random() % 25) - 12);
        expectSameAsStream<float>((random() % 2 ? "-" : "") + digits, 1);
        if (HasFailure())
            return;
    }
}
