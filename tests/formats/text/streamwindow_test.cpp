#include "text/tokenreader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A token reader over a window of windowBytes on the text, as readThroughTokens makes one.
class WindowReader {
public:
    WindowReader(const std::string& text, std::size_t windowBytes) : m_in(text)
    {
        m_isOpen = m_window.open(m_in, windowBytes);
    }
    bool isOpen() const { return m_isOpen; }
    BasicTokenReader<StreamWindow>& tokens() { return m_tokens; }

private:
    std::istringstream m_in;
    StreamWindow m_window;
    bool m_isOpen = false;
    BasicTokenReader<StreamWindow> m_tokens{m_window};
};

// Reads the text as the PIE reader's records do, a word, a hexadecimal number, an integer
// and a float in turn, writing each value, the flags and the position after it.
template <typename Input>
std::string traceOf(Input& in, int steps)
{
    std::ostringstream trace;
    for (int i = 0; i < steps; ++i) {
        switch (i % 4) {
        case 0: {
            std::string word = "unchanged";
            in >> word;
            trace << "'" << word << "'";
            break;
        }
        case 1: {
            unsigned value = 7;
            if constexpr (std::is_same_v<Input, std::istream>) {
                in.setf(std::ios::hex, std::ios::basefield);
                in >> value;
                in.setf(std::ios::dec, std::ios::basefield);
            } else {
                in.readHex(value);
            }
            trace << value;
            break;
        }
        case 2: {
            int value = 7;
            in >> value;
            trace << value;
            break;
        }
        default: {
            float value = 7.0f;
            in >> value;
            trace << std::hexfloat << value << std::defaultfloat;
            break;
        }
        }
        trace << (in.fail() ? "F" : "") << (in.eof() ? "E" : "");
        const std::ios_base::iostate state = in.rdstate();
        in.clear();
        trace << "@" << in.tellg() << " ";
        in.clear(state);
    }
    return trace.str();
}

std::string streamTrace(const std::string& text, int steps)
{
    std::istringstream in(text);
    return traceOf<std::istream>(in, steps);
}

// Texts whose tokens fall across window edges for the small windows below.
const std::vector<std::string> kTexts = {
    "LEVEL 4200 12 0.5\nPOINTS 10 -3 1e5\n",
    // CR LF and the other white space at every place a window may end.
    "A\r\nff\r\n-7\r\n2.25\r\nB\r\n1\r\n2\r\n3",
    "\v\fword\t\v1a\f\r 42 \n\n\n 1.5e-3\t",
    // The last token without white space after it, and text that ends in white space.
    "x 0x1F 2147483647 3.5", "   \r\n\t  ",
    // Tokens longer than any window tried: the window grows to hold them.
    std::string(100, 'w') + " " + std::string(40, 'f') + " " + std::string(30, '9') + " 0." + std::string(60, '1'),
    // Numbers that fail, so that what a failed read leaves is compared too.
    "a 12xyz 5", "b g 7 8",
};

TEST(StreamWindow, ReadsEveryTokenAsAStreamWhateverTheWindow)
{
    for (const std::string& text : kTexts) {
        const std::string expected = streamTrace(text, 12);
        for (std::size_t window = 1; window <= text.size() + 1; ++window) {
            SCOPED_TRACE("text '" + text + "', window " + std::to_string(window));
            WindowReader reader(text, window);
            ASSERT_TRUE(reader.isOpen());
            EXPECT_EQ(traceOf(reader.tokens(), 12), expected);
        }
    }
}

// The PIE reader's look-ahead: a mark, reading on past several refills of a small window,
// and back to the mark, which reads the same tokens again.
TEST(StreamWindow, ComesBackToAMarkAcrossRefills)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "POINT a" + std::to_string(i) + " " + std::to_string(i - 20) + " " + std::to_string(i * 0.25)
                + (i % 3 ? "\r\n" : "\t");
    for (std::size_t window : {1u, 5u, 16u, 64u}) {
        SCOPED_TRACE("window " + std::to_string(window));
        WindowReader reader(text, window);
        ASSERT_TRUE(reader.isOpen());
        BasicTokenReader<StreamWindow>& tokens = reader.tokens();
        std::istringstream reference(text);
        for (int mark = 0; mark < 40; mark += 7) {
            const std::streampos at = tokens.tellg();
            ASSERT_EQ(at, reference.tellg());
            const std::string ahead = traceOf(tokens, 20);
            tokens.clear();
            tokens.seekg(at);
            EXPECT_EQ(traceOf(tokens, 20), ahead);
            EXPECT_EQ(ahead, traceOf<std::istream>(reference, 20));
            tokens.clear();
            tokens.seekg(at);
            reference.clear();
            reference.seekg(at);
            // On by a record, for the next mark.
            traceOf(tokens, 4);
            traceOf<std::istream>(reference, 4);
        }
    }
}

// How the readers bound their reservations: a look at the end and back to where they were.
TEST(StreamWindow, LooksAtTheEndAndComesBack)
{
    const std::string text = "POLYGONS 3\n200 3 0 1 2 0 0 1 0 1 1\n200 3 2 1 0 0 0 1 0 1 1\n";
    WindowReader reader(text, 8);
    ASSERT_TRUE(reader.isOpen());
    BasicTokenReader<StreamWindow>& tokens = reader.tokens();
    std::istringstream reference(text);
    traceOf(tokens, 3);
    traceOf<std::istream>(reference, 3);
    const std::streampos here = tokens.tellg();
    tokens.seekg(0, std::ios::end);
    EXPECT_EQ(tokens.tellg(), std::streampos(static_cast<std::streamoff>(text.size())));
    tokens.seekg(here);
    EXPECT_EQ(traceOf(tokens, 12), traceOf<std::istream>(reference, 12));
    // Outside the text the seek fails and the reader stays failed, as a stream does.
    tokens.clear();
    tokens.seekg(static_cast<std::streamoff>(text.size()) + 1, std::ios::beg);
    EXPECT_TRUE(tokens.fail());
}

// readThroughTokens leaves the stream where the same extractions on it would have.
TEST(StreamWindow, HandsTheStreamBackWhereReadingStopped)
{
    for (const std::string& text : kTexts) {
        for (std::size_t window : {1u, 3u, 1u << 20}) {
            SCOPED_TRACE("text '" + text + "', window " + std::to_string(window));
            std::istringstream reference(text);
            const std::string expected = traceOf<std::istream>(reference, 6);
            std::istringstream in(text);
            std::string trace;
            readThroughTokens(in, [&trace](auto& tokens) {
                trace = traceOf(tokens, 6);
                return true;
            }, window);
            EXPECT_EQ(trace, expected);
            EXPECT_EQ(in.rdstate(), reference.rdstate());
            in.clear();
            reference.clear();
            EXPECT_EQ(in.tellg(), reference.tellg());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                      std::string(std::istreambuf_iterator<char>(reference), {}));
        }
    }
}

} // namespace
