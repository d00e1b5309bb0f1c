/*
 * Scans a text file a second time to learn how it ends its lines and spells its numbers, and
 * translates line ends when text is written. A load calls keepTextFileLayout, which rewinds the
 * stream and stores the result on the model; a save asks textFileLayoutFor for it. LineEndBuffer
 * then sits between a writer that emits plain line feeds and the real target.
 */
#include "text/textfilelayout.h"

#include <algorithm>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of the text from in's position on, each noted; the first line end found.
void readLayout(std::istream& in, TextFileLayout& layout)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    std::string word;
    bool hasLineEnd = false;
    bool afterCarriageReturn = false;
    std::streambuf& source = *in.rdbuf();
    for (;;) {
        const std::streamsize got = source.sgetn(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (got <= 0)
            break;
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = buffer[static_cast<std::size_t>(i)];
            // A carriage return is judged only at the byte after it: "a\r\nb" gives "\r\n", "a\rb"
            // gives "\r". The flag outlives the block, so a pair split between two reads is still
            // recognised.
            if (!hasLineEnd && (c == '\n' || afterCarriageReturn)) {
                layout.lineEnd = afterCarriageReturn ? (c == '\n' ? "\r\n" : "\r") : "\n";
                hasLineEnd = true;
            }
            afterCarriageReturn = c == '\r';
            if (!isSpace(c)) {
                word.push_back(c);
                continue;
            }
            if (!word.empty())
                layout.spellings.note(word);
            word.clear();
        }
    }
    if (!word.empty())
        layout.spellings.note(word);
    // A carriage return as the very last byte had no following byte to settle it.
    if (!hasLineEnd && afterCarriageReturn)
        layout.lineEnd = "\r";
    layout.spellings.finish();
}

} // namespace

void keepTextFileLayout(std::istream& in, std::streampos start, ModelFileType format, KXM& model, LoadReport& report)
{
    if (start != std::streampos(-1)) {
        // A read to the end leaves failure flags that would make seekg do nothing.
        in.clear();
        in.seekg(start);
    }
    if (start == std::streampos(-1) || !in) {
        report.warn("the layout of the file is not kept, and a save writes it afresh: the input cannot be read again "
                    "from its start",
                    "loadModelFile");
        return;
    }
    auto layout = std::make_shared<TextFileLayout>();
    layout->format = format;
    readLayout(in, *layout);
    model.setFileLayout(std::move(layout));
}

std::shared_ptr<const TextFileLayout> textFileLayoutFor(const KXM& model, ModelFileType format,
                                                        const SaveOptions& options)
{
    // The cast gives null for a layout of another kind as well as for none.
    auto layout = std::dynamic_pointer_cast<const TextFileLayout>(model.fileLayout());
    return options.keepLayout && layout && layout->format == format ? layout : nullptr;
}

int LineEndBuffer::overflow(int c)
{
    // No put area is ever set, so single characters arrive here too and take the same translation
    // as blocks.
    if (c == traits_type::eof())
        return traits_type::not_eof(c);
    const char byte = static_cast<char>(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize LineEndBuffer::xsputn(const char* text, std::streamsize count)
{
    const char* end = text + count;
    for (const char* at = text; at != end;) {
        const char* feed = std::find(at, end, '\n');
        const std::streamsize run = feed - at;
        if (m_target.sputn(at, run) != run)
            return at - text;
        if (feed == end)
            break;
        const auto endLength = static_cast<std::streamsize>(m_lineEnd.size());
        if (m_target.sputn(m_lineEnd.data(), endLength) != endLength)
            return feed - text;
        at = feed + 1;
    }
    // Counts source characters, not bytes sent: "a\nb" with "\r\n" sends four and returns 3.
    return count;
}
