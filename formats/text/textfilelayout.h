#pragma once

#include "filelayout.h"
#include "formatrow.h"
#include "kxm.h"
#include "loadreport.h"
#include "text/numberspellings.h"
#include "text/textbuffer.h"

#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// What a text file keeps of its layout in a format whose writer keeps no more of it (KXM,
// OBJ): its line end and how it spelled its numbers. A save in the format, with the layout
// kept, ends its lines as the file did and spells each number it read as the file did.
class TextFileLayout : public FileLayout {
public:
    ModelFileType format = ModelFileType::Kxm;
    std::string lineEnd = "\n";
    NumberSpellings spellings;

    std::size_t bytes() const { return sizeof(*this) + lineEnd.capacity() + spellings.bytes(); }
};

// Reads the layout of the text from start, from which model was read in format, into the
// model; a text that cannot be read again from there keeps none, with a warning in report.
void keepTextFileLayout(std::istream& in, std::streampos start, ModelFileType format, KXM& model, LoadReport& report);

// The model's layout when the save asks to keep it and it is one of format; null otherwise.
std::shared_ptr<const TextFileLayout> textFileLayoutFor(const KXM& model, ModelFileType format,
                                                        const SaveOptions& options);

// Runs write(stream), the format's own writer, with its lines and numbers in the layout.
template <typename Write>
void writeInTextFileLayout(std::ostream& out, const TextFileLayout& layout, Write write);

// Hands what is written on to its target, each line feed as lineEnd.
class LineEndBuffer : public std::streambuf {
public:
    LineEndBuffer(std::streambuf& target, std::string lineEnd) : m_target(target), m_lineEnd(std::move(lineEnd)) {}

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return m_target.pubsync(); }

private:
    std::streambuf& m_target;
    std::string m_lineEnd;
};

template <typename Write>
void writeInTextFileLayout(std::ostream& out, const TextFileLayout& layout, Write write)
{
    const TextBuffer::SpellingScope spelled(&layout.spellings);
    if (layout.lineEnd == "\n") {
        write(out);
        return;
    }
    LineEndBuffer ends(*out.rdbuf(), layout.lineEnd);
    std::ostream translated(&ends);
    write(translated);
    translated.flush();
    if (!translated)
        out.setstate(std::ios::badbit);
}
