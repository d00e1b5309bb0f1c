#include "text/readfailure.h"

#include "names.h"


namespace {

bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Longer words are cut: a damaged file may hold one that runs for megabytes.
constexpr std::size_t kMostFoundCharacters = 40;

struct FoundPlace {
    std::size_t line = 1;
    std::string word;
    bool atEnd = false;
};

// Walks the text from its start to the failure's place and on to the end of the word there.
FoundPlace findPlace(std::streambuf& text, std::streamoff at)
{
    constexpr int kEof = std::char_traits<char>::eof();
    FoundPlace place;
    std::size_t lines = 1;
    // The line of the last character that is not white space, for a failure at the end.
    std::size_t lastContentLine = 1;
    std::string word;
    std::streamoff offset = 0;
    int c = text.sgetc();
    for (; offset < at && c != kEof; ++offset, c = text.snextc()) {
        if (c == '\n')
            ++lines;
        if (isSpace(c)) {
            word.clear();
        } else {
            lastContentLine = lines;
            if (word.size() < kMostFoundCharacters)
                word.push_back(static_cast<char>(c));
        }
    }
    // A place inside a word (a number read in part) names the whole word.
    if (c == kEof || isSpace(c) || word.empty()) {
        word.clear();
        for (; c != kEof && isSpace(c); c = text.snextc()) {
            if (c == '\n')
                ++lines;
        }
        if (c == kEof) {
            place.line = lastContentLine;
            place.atEnd = true;
            return place;
        }
    }
    place.line = lines;
    for (; c != kEof && !isSpace(c); c = text.snextc()) {
        if (word.size() < kMostFoundCharacters)
            word.push_back(static_cast<char>(c));
    }
    place.word = std::move(word);
    return place;
}

} // namespace

ReportMessage describeReadFailure(std::istream& in, std::streampos start, const TextReadFailure& failure)
{
    ReportMessage message{failure.reason.empty() ? "expected " + failure.expected : failure.reason};
    in.clear();
    if (failure.at < 0 || start == std::streampos(-1) || !in.seekg(start))
        return message;
    const FoundPlace place = findPlace(*in.rdbuf(), failure.at);
    in.clear();
    in.seekg(start);
    message.line = static_cast<long long>(place.line);
    if (failure.reason.empty())
        message.text += place.atEnd ? ", found the end of the file" : ", found '" + printableName(place.word) + "'";
    return message;
}

long long lineOfPlace(std::istream& in, std::streampos start, std::streamoff at)
{
    in.clear();
    if (at < 0 || start == std::streampos(-1) || !in.seekg(start))
        return 0;
    const FoundPlace place = findPlace(*in.rdbuf(), at);
    in.clear();
    in.seekg(start);
    return static_cast<long long>(place.line);
}
