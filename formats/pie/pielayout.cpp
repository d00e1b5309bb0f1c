// The layout record and the records its writer writes afresh.

#include "pie/pielayout.h"

#include "pie/pielayoutrecords.h"
#include "pie/pierecords.h"

#include <charconv>
#include <cstring>

namespace {

// A 64-bit fingerprint of bytes, eight at a time: a change of any byte changes it, and two
// meshes of the same make never meet by chance in practice.
class Fingerprint {
public:
    // Takes 11 bytes as one word of eight, then the last 3 with their count in the top byte. The
    // final mix runs even when nothing is left over, so an empty array still moves the state.
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, 8);
            mix(word);
        }
        std::uint64_t rest = 0;
        // An empty array may have no storage at all.
        if (size > at)
            std::memcpy(&rest, bytes + at, size - at);
        mix(rest ^ (static_cast<std::uint64_t>(size - at) << 56));
    }
    // Reads the raw bytes of the value, so it suits only types without padding. Floats count by
    // their bits: 0.0 and -0.0 differ.
    template <typename T>
    void addValue(const T& value)
    {
        add(&value, sizeof(value));
    }
    std::uint64_t value() const { return m_state ^ (m_state >> 31); }

private:
    // Multiplying by an odd number and folding the state onto itself by a shift can both be
    // undone, so two different words mixed into the same state never give the same result.
    void mix(std::uint64_t word)
    {
        m_state = (m_state ^ word) * 0x9e3779b97f4a7c15ull;
        m_state ^= m_state >> 29;
        m_state *= 0xbf58476d1ce4e5b9ull;
    }
    std::uint64_t m_state = 0x6a09e667f3bcc908ull;
};

// The range is tested first because casting a float outside int is undefined; NaN fails there too.
// The upper bound is exclusive, as 2147483648 is one more than int holds.
bool isWhole(float value)
{
    return value >= -2147483648.0f && value < 2147483648.0f && value == static_cast<float>(static_cast<int>(value));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a record text one after another, each with the white space before it.
class Words {
public:
    explicit Words(std::string_view text) : m_text(text) {}
    // False at the end, where the white space left stays in rest().
    bool next(std::string_view& space, std::string_view& word)
    {
        const std::size_t begin = m_at;
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
        space = m_text.substr(begin, m_at - begin);
        const std::size_t wordBegin = m_at;
        while (m_at < m_text.size() && !isSpace(m_text[m_at]))
            ++m_at;
        word = m_text.substr(wordBegin, m_at - wordBegin);
        // Going back to the start of the white space leaves it for rest(): after both words of "a
        // b \n" are taken, next() fails and rest() is " \n". Calling next() again just fails
        // again.
        if (word.empty())
            m_at = begin;
        return !word.empty();
    }
    std::string_view rest() const { return m_text.substr(m_at); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::size_t wordCount(std::string_view text)
{
    Words words(text);
    std::string_view space;
    std::string_view word;
    std::size_t count = 0;
    while (words.next(space, word))
        ++count;
    return count;
}

// For WholeOrFloat, 3.0 goes out as the int 3 and 2.5 as a float; for Whole, 2.5 is rounded to 3.
void appendWord(TextBuffer& text, float value, LayoutWord form)
{
    switch (form) {
    case LayoutWord::Float:
        text << value;
        return;
    case LayoutWord::WholeOrFloat:
        if (isWhole(value))
            text << static_cast<int>(value);
        else
            text << value;
        return;
    case LayoutWord::Whole:
        text << pieWholePosition(value);
        return;
    }
}

// The line end comes before the record, not after it, so the text so far must not already end its
// last line.
void beginRecord(TextBuffer& text, const PieLayout& layout)
{
    text << layout.lineEnd << layout.indent;
}

} // namespace

// The number of values is not stored with the entry, so whoever reads m_values has to know how
// many belong to each record.
void PieLayout::KeptTexts::add(std::uint32_t record, std::uint32_t pattern, const float* values, std::size_t valueCount)
{
    m_records.push_back(record);
    m_patterns.push_back(pattern);
    m_values.insert(m_values.end(), values, values + valueCount);
}

// Meant for after the last add(), since bytes() counts reserved room as well as used.
void PieLayout::KeptTexts::shrink()
{
    m_records.shrink_to_fit();
    m_patterns.shrink_to_fit();
    m_values.shrink_to_fit();
}

std::size_t PieLayout::KeptTexts::bytes() const
{
    return (m_records.capacity() + m_patterns.capacity()) * sizeof(std::uint32_t) + m_values.capacity() * sizeof(float);
}

// Patterns lie back to back in one string and only their ends are kept: adding "ab" and then "cde"
// to an empty layout stores the ends 2 and 5 and returns 0 and 1. A pattern begins where the one
// before it ends. Equal texts are not merged here.
std::uint32_t PieLayout::addPattern(std::string_view text)
{
    patternText.append(text);
    patternEnds.push_back(static_cast<std::uint32_t>(patternText.size()));
    return static_cast<std::uint32_t>(patternEnds.size() - 1);
}

// Adds up the storage the layout holds outside itself, by capacity. The directives of a level are
// already within sizeof(Level), so only their strings are added for them.
std::size_t PieLayout::bytes() const
{
    auto directive = [](const Directive& d) { return d.written.capacity() + (d.asRead ? d.asRead->capacity() : 0); };
    std::size_t total = tail.capacity() + levels.capacity() * sizeof(Level) + header.capacity() * sizeof(Directive)
                        + patternText.capacity() + patternEnds.capacity() * sizeof(std::uint32_t);
    for (const Directive& d : header)
        total += directive(d);
    for (const Level& level : levels) {
        total += directive(level.level) + directive(level.points) + directive(level.polygons);
        total += level.vertexOfPoint.capacity() * sizeof(std::uint32_t)
                 + level.pointOfVertex.capacity() * sizeof(std::uint32_t) + level.cornersOfPolygon.capacity();
        total += level.pointTexts.bytes() + level.polygonTexts.bytes() + level.connectorTexts.bytes()
                 + level.keyframeTexts.bytes();
    }
    return total;
}

// Covers the triangles, texture coordinates and animations, but of the vertices only their count:
// moving a vertex leaves this value alone and changes pieLayoutPositionsOf instead. Counts go in
// ahead of the lists so that entries cannot shift from one list to the next unnoticed.
std::uint64_t pieLayoutShapeOf(const Mesh& mesh)
{
    Fingerprint print;
    print.addValue(mesh.getVertices().size());
    print.add(mesh.getIndices().data(), mesh.getIndices().size() * sizeof(TriangleIndices));
    print.addValue(mesh.getTextureArrays().size());
    for (const Mesh::TextureArray& set : mesh.getTextureArrays())
        print.add(set.data(), set.size() * sizeof(UV<float>));
    const auto& animations = mesh.gameData().triangleAnimations;
    print.addValue(animations.size());
    for (const auto& animation : animations) {
        // A triangle without animation leaves its mark too, so moving an animation to another
        // triangle changes the value. The fields are added one by one, which keeps padding bytes
        // out.
        print.addValue(animation.has_value());
        if (animation) {
            print.addValue(animation->frames);
            print.addValue(animation->playbackRate);
            print.addValue(animation->frameWidth);
            print.addValue(animation->frameHeight);
        }
    }
    return print.value();
}

std::uint64_t pieLayoutPositionsOf(const Mesh& mesh)
{
    Fingerprint print;
    print.add(mesh.getVertices().data(), mesh.getVertices().size() * sizeof(Vertex<float>));
    return print.value();
}

// Directives start at the margin; unlike the records, they get no indent.
void appendLayoutDirective(TextBuffer& text, const PieLayout& layout, const std::string& directive)
{
    text << layout.lineEnd << directive;
}

// Both versions pass the position on as floats, because version-2 points may have decimals;
// connectors are rounded to int for version 2.
void appendLayoutPoint(TextBuffer& text, const PieLayout& layout, const Vertex<float>& position)
{
    beginRecord(text, layout);
    const Pie3Vertex point(position.x, position.y, position.z);
    if (layout.version == 2)
        appendWholePointFields(text, point);
    else
        appendPointFields(text, point);
}

void appendLayoutConnector(TextBuffer& text, const PieLayout& layout, const KXMConnector& connector)
{
    beginRecord(text, layout);
    if (layout.version == 2) {
        PieConnector<Vertex<int>> whole;
        whole.pos = {pieWholePosition(connector.x), pieWholePosition(connector.y), pieWholePosition(connector.z)};
        appendConnectorFields(text, whole);
    } else {
        appendConnectorFields(text, Pie3Connector(Pie3Vertex(connector.x, connector.y, connector.z)));
    }
}

void appendLayoutKeyframe(TextBuffer& text, const PieLayout& layout, const AnimationKeyframe& keyframe)
{
    beginRecord(text, layout);
    appendKeyframeFields(text, keyframe);
}

namespace {

// What the writer's conversion makes of the triangle's corner: the point, the coordinate of
// the first set.
template <typename Polygon, typename MakeUV>
void fillCorner(Polygon& polygon, unsigned corner, std::uint32_t vertex, const PieLayout::Level& level,
                const Mesh& mesh, MakeUV makeUV)
{
    // pointOfVertex needs an entry for every vertex a triangle uses. A vertex without a coordinate
    // in the first set leaves the polygon's own default in place.
    polygon.indices[corner] = static_cast<std::int16_t>(level.pointOfVertex[vertex]);
    if (!mesh.getTextureArrays().empty() && vertex < mesh.getTextureArrays().front().size())
        polygon.uvs[corner] = makeUV(mesh.getTextureArrays().front()[vertex]);
}

// Joins a fan of corners - 2 consecutive triangles back into one polygon. With 4 corners from
// triangle 10, corners 0 and 1 are its a and b, corner 2 is its c, and corner 3 is the c of
// triangle 11. All of these triangles must exist, and the polygon type must have room for the
// corners. The flags and animation come from the first triangle alone.
template <typename Polygon, typename MakeUV, typename MakeSize>
Polygon polygonOf(const PieLayout::Level& level, const Mesh& mesh, std::size_t firstTriangle, unsigned corners,
                  MakeUV makeUV, MakeSize makeSize)
{
    Polygon polygon;
    polygon.vertexCount = static_cast<std::uint16_t>(corners);
    polygon.flags = PieFlagTextured;
    const auto& animations = mesh.gameData().triangleAnimations;
    if (firstTriangle < animations.size() && animations[firstTriangle]) {
        const TextureAnimation& animation = *animations[firstTriangle];
        polygon.flags |= PieFlagTexAnim;
        polygon.frames = animation.frames;
        polygon.playbackRate = animation.playbackRate;
        polygon.frameWidth = makeSize(animation.frameWidth);
        polygon.frameHeight = makeSize(animation.frameHeight);
    }
    const TriangleIndices& first = mesh.getIndices()[firstTriangle];
    fillCorner(polygon, 0, first.a, level, mesh, makeUV);
    fillCorner(polygon, 1, first.b, level, mesh, makeUV);
    for (unsigned corner = 2; corner < corners; ++corner)
        fillCorner(polygon, corner, mesh.getIndices()[firstTriangle + corner - 2].c, level, mesh, makeUV);
    return polygon;
}

} // namespace

void appendLayoutPolygon(TextBuffer& text, const PieLayout& layout, const PieLayout::Level& level, const Mesh& mesh,
                         std::size_t firstTriangle, unsigned corners)
{
    beginRecord(text, layout);
    if (layout.version == 2) {
        // Version 2 takes coordinates and frame sizes as pixels, so 0.5 goes out as 128; version 3
        // takes the fractions unchanged.
        auto pixels = [](const UV<float>& uv) { return UV<unsigned short>{piePixel(uv.u), piePixel(uv.v)}; };
        appendPolygonFields(text, polygonOf<Pie2Polygon>(level, mesh, firstTriangle, corners, pixels, piePixel));
    } else {
        auto fraction = [](const UV<float>& uv) { return Pie3UV(uv.u, uv.v); };
        auto same = [](float size) { return size; };
        appendPolygonFields(text, polygonOf<Pie3Polygon>(level, mesh, firstTriangle, corners, fraction, same));
    }
}

void pointWords(const Vertex<float>& position, float* words)
{
    words[0] = position.x;
    words[1] = position.y;
    words[2] = position.z;
}

// z comes before y, unlike in pointWords: appendChangedWords pairs values with words by place, so
// this order has to be that of the words in the connector's text.
void connectorWords(const KXMConnector& connector, float* words)
{
    words[0] = connector.x;
    words[1] = connector.z;
    words[2] = connector.y;
}

LayoutWord pointWordForm(const PieLayout& layout)
{
    return layout.version == 2 ? LayoutWord::WholeOrFloat : LayoutWord::Float;
}

LayoutWord connectorWordForm(const PieLayout& layout)
{
    return layout.version == 2 ? LayoutWord::Whole : LayoutWord::Float;
}

// With the values read as 1.5, 2, 3 and now 1.5, 4, 3, the kept text " 1.50 2 3" becomes " 1.50 4
// 3" in the Whole form: the unchanged 1.50 keeps its spelling, and all white space stays. The two
// arrays must each hold count values.
void appendChangedWords(TextBuffer& text, std::string_view kept, const float* asRead, const float* now,
                        std::size_t count, LayoutWord form)
{
    Words words(kept);
    std::string_view space;
    std::string_view word;
    // The count is tested before next(), so no word beyond it is taken and lost; whatever follows
    // goes out through rest().
    for (std::size_t i = 0; i < count && words.next(space, word); ++i) {
        text.appendView(space);
        // Comparing bits keeps the word of an unchanged NaN, which == would call different, and
        // rewrites one that went from 0.0 to -0.0.
        if (std::memcmp(&asRead[i], &now[i], sizeof(float)) == 0)
            text.appendView(word);
        else
            appendWord(text, now[i], form);
    }
    text.appendView(words.rest());
}

// Each word must be a number to its last character: "1.5x" fails, and so does "+1", as from_chars
// takes no plus sign. Words past count are ignored. On failure the values before the bad word have
// already been overwritten.
bool layoutWordValues(std::string_view text, float* values, std::size_t count)
{
    Words words(text);
    std::string_view space;
    std::string_view word;
    for (std::size_t i = 0; i < count; ++i) {
        if (!words.next(space, word))
            return false;
        const auto parsed = std::from_chars(word.data(), word.data() + word.size(), values[i]);
        if (parsed.ec != std::errc() || parsed.ptr != word.data() + word.size())
            return false;
    }
    return true;
}

// Reduces a record's text to what differs from the writer's own: for "\t1.0  2" against " 1 2",
// the pattern is "\t1.0  " followed by kSameWord. expandLayoutPattern turns it back, given the
// same written text.
std::string layoutPattern(std::string_view text, std::string_view written)
{
    const bool hasMarks = text.find(PieLayout::kSameWord) != std::string_view::npos
                          || text.find(PieLayout::kOwnText) != std::string_view::npos;
    // A mark inside the text would be misread on expansion, and words can be paired only when both
    // texts have equally many. Otherwise the whole text is kept behind kOwnText.
    if (hasMarks || wordCount(text) != wordCount(written))
        return PieLayout::kOwnText + std::string(text);
    std::string pattern;
    Words own(text);
    Words writers(written);
    std::string_view space;
    std::string_view word;
    std::string_view writersSpace;
    std::string_view writersWord;
    while (own.next(space, word) && writers.next(writersSpace, writersWord)) {
        pattern += space;
        if (word == writersWord)
            pattern += PieLayout::kSameWord;
        else
            pattern += word;
    }
    pattern += own.rest();
    return pattern;
}

// The text is cleared first, so neither pattern nor written may view it. Written needs as many
// words as the pattern; with fewer, the loop ends after taking a pattern word that is then
// dropped.
void expandLayoutPattern(std::string& text, std::string_view pattern, std::string_view written)
{
    text.clear();
    if (!pattern.empty() && pattern.front() == PieLayout::kOwnText) {
        text.append(pattern.substr(1));
        return;
    }
    Words own(pattern);
    Words writers(written);
    std::string_view space;
    std::string_view word;
    std::string_view writersSpace;
    std::string_view writersWord;
    while (own.next(space, word) && writers.next(writersSpace, writersWord)) {
        text += space;
        // Only a word that is the mark alone stands for the writer's word; other words are copied
        // as they are.
        if (word.size() == 1 && word.front() == PieLayout::kSameWord)
            text += writersWord;
        else
            text += word;
    }
    text += own.rest();
}
