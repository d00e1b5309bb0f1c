// Reading a PIE file's layout, after the file was read and converted: the text is cut into
// records as the reader took them, and each record is set beside what the layout's writer
// would write for it from the model.

#include "pie/pielayout.h"

#include "pie/pielayoutrecords.h"
#include "pie/pierecords.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {

// White space as formatted extraction skips it.
bool isSpace(int c)
{
    // Compared by value rather than through the locale; a negative char, as indentOf may pass,
    // matches none of them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of the text, each with the white space before it, with one word of look-ahead;
// the text is read in large pieces.
class WordReader {
public:
    // Reads go straight to the stream buffer in large pieces, so the stream's own position
    // afterwards says nothing about which word was taken last.
    explicit WordReader(std::streambuf& in) : m_in(in), m_buffer(kBufferBytes) {}

    // Appends the white space and the next word to record; false at the end of the text.
    bool next(std::string& record)
    {
        if (!m_hasPending)
            fetch();
        m_hasPending = false;
        // The white space is appended even when no word follows, so a record cut short by the end
        // of the text takes the file's last line end with it.
        record += m_space;
        record += m_word;
        // fetch() stops a word only at white space or at the end of the text, so an empty word can
        // only mean the end.
        return !m_word.empty();
    }
    // The word next() would read, without reading it.
    const std::string& peek()
    {
        if (!m_hasPending)
            fetch();
        // At the end of the text the pending word is empty and equals no keyword, so callers can
        // compare the result without testing for the end.
        m_hasPending = true;
        return m_word;
    }
    // Shares its storage with peek(): after a peek it is the word looked ahead at, so it has to be
    // read directly after next().
    const std::string& lastWord() const { return m_word; }
    // Everything from here to the end of the text.
    std::string rest()
    {
        std::string text;
        // A peeked word has already left the buffer and must go back in front. In a file that ends
        // "\n" after its last keyframe or polygon, a peek for the next keyword leaves "\n" as the
        // space and an empty word, and the tail becomes "\n".
        if (m_hasPending)
            text = m_space + m_word;
        m_hasPending = false;
        while (fill()) {
            text.append(m_next, m_end);
            m_next = m_end;
        }
        return text;
    }

private:
    static constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

    // True while at least one unread character is in the buffer. A refill overwrites the buffer,
    // so it happens only once everything in it has been used, and callers must have copied what
    // they need by then.
    bool fill()
    {
        if (m_next != m_end)
            return true;
        const std::streamsize got = m_in.sgetn(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_next = m_buffer.data();
        // At the end of the text nothing is read and both pointers meet, which is what makes the
        // result false.
        m_end = m_next + (got > 0 ? got : 0);
        return m_next != m_end;
    }

    // Appends to text the run from here on of characters that are (or are not) white space.
    void take(std::string& text, bool spaces)
    {
        while (fill()) {
            const char* at = m_next;
            while (at != m_end && isSpace(static_cast<unsigned char>(*at)) == spaces)
                ++at;
            text.append(m_next, at);
            m_next = at;
            // Stopping short of the buffer's end means a character of the other kind was found.
            // Otherwise the run may go on in the next piece, so a word split between two pieces is
            // joined here.
            if (at != m_end)
                return;
        }
    }

    void fetch()
    {
        m_space.clear();
        m_word.clear();
        take(m_space, true);
        take(m_word, false);
    }

    std::streambuf& m_in;
    std::vector<char> m_buffer;
    const char* m_next = nullptr;
    const char* m_end = nullptr;
    std::string m_space;
    std::string m_word;
    bool m_hasPending = false;
};

// Only what the header lines need is filled in: the levels are sized to the mesh count but stay
// empty. The version test is a plain if, so both model types must have normalMapName for this to
// compile.
template <typename PieModel>
PieModel headerModelOf(const KXM& model)
{
    PieModel header;
    header.textureName = model.getTexture(TexDiffuse);
    header.tcMaskName = model.getTexture(TexTCMask);
    if (header.version() > 2)
        header.normalMapName = model.getTexture(TexNormalMap);
    header.type = model.gameData().typeBits;
    header.events = model.gameData().events;
    header.levels.resize(static_cast<std::size_t>(model.meshCount()));
    return header;
}

class LayoutScanner {
public:
    // The layout is filled in place while the text is scanned, so after a failure it is left half
    // made and the caller has to drop it.
    LayoutScanner(std::istream& in, const KXM& model, PieLayout& layout)
        : m_words(*in.rdbuf()), m_model(model), m_layout(layout)
    {
    }

    // The order is that of the file, as the words can be read only once. The header also comes
    // first because it sets the version and line end that the level records are regenerated with.
    bool scan()
    {
        if (!scanHeader())
            return false;
        for (int i = 0; i < m_model.meshCount(); ++i) {
            if (!scanLevel(static_cast<std::size_t>(i), m_model.getMesh(i)))
                return false;
        }
        m_layout.tail = m_words.rest();
        m_layout.patternText.shrink_to_fit();
        m_layout.patternEnds.shrink_to_fit();
        return true;
    }

    const std::string& problem() const { return m_problem; }

private:
    // Keeps the first reason, and returns false so that a check can end in "|| fail(...)"; the
    // message is then built only when the check fails.
    bool fail(std::string why)
    {
        if (m_problem.empty())
            m_problem = std::move(why);
        return false;
    }

    bool word(std::string& record)
    {
        return m_words.next(record) || fail("the file ends before the model read from it");
    }

    // The whole word must be the number: from_chars takes no plus sign and no 0x prefix, a minus
    // does not fit an unsigned value, and a number too large is an error. In base 16 "200" gives
    // 512, while "12x" fails at the x.
    bool number(std::string& record, std::uint32_t& value, int base = 10)
    {
        if (!word(record))
            return false;
        const std::string& text = m_words.lastWord();
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value, base);
        return (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
               || fail("'" + text.substr(0, 20) + "' is not read as the number it stands for");
    }

    // The word just read is a number to its end: the reader, which stops a number at the
    // first character that cannot continue it, read it as one word too.
    bool isWholeNumber()
    {
        // The value itself is dropped, only the extent counts: in "1.5-2" the number stops before
        // the minus, so the word is refused, as two numbers could have been read from it.
        const std::string& text = m_words.lastWord();
        float value = 0.0f;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        return (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
               || fail("'" + text.substr(0, 20) + "' is not read as the number it stands for");
    }

    bool numbers(std::string& record, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (!word(record) || !isWholeNumber())
                return false;
        }
        return true;
    }

    // The record ends where the text does, as a record cut short may: only its first number
    // is needed.
    bool numbersToEnd(std::string& record, std::size_t count)
    {
        if (!word(record) || !isWholeNumber())
            return false;
        for (std::size_t i = 1; i < count; ++i) {
            // Calls next() rather than word(), because running out of text is no failure after the
            // first number.
            if (!m_words.next(record))
                return true;
            if (!isWholeNumber())
                return false;
        }
        return true;
    }

    // The record into kept, as the pattern of how its text differs from regenerated (what the
    // writer writes for it) when it does; the pattern is shared with the records like it.
    void keep(PieLayout::KeptTexts& kept, std::uint32_t index, std::string_view record, std::string_view regenerated,
              const float* values, std::size_t valueCount)
    {
        // A record equal to its regenerated text leaves no entry, so a missing number means "write
        // it from the model". Callers go through their records in order, which keeps the entries
        // in rising order as KeptTexts needs.
        if (record == regenerated)
            return;
        const std::string pattern = layoutPattern(record, regenerated);
        // Patterns are found again by their hash, compared with the layout's own text.
        const std::size_t hash = std::hash<std::string>()(pattern);
        // Different patterns can share a hash, hence a multimap and the comparison of the text
        // itself before a pattern is reused.
        const auto [first, last] = m_patternsByHash.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (m_layout.pattern(it->second) == pattern) {
                kept.add(index, it->second, values, valueCount);
                return;
            }
        }
        const std::uint32_t added = m_layout.addPattern(pattern);
        // The map holds only the pattern's number, so its text is stored once, in the layout.
        m_patternsByHash.emplace(hash, added);
        kept.add(index, added, values, valueCount);
    }

    PieLayout::Directive directive(const std::string& record, const std::string& written)
    {
        // Both texts include the white space before the first word, so a blank line or an extra
        // indent alone is enough to keep the text as read.
        PieLayout::Directive kept{written, std::nullopt};
        if (record != written)
            kept.asRead = record;
        return kept;
    }

    std::string directiveText(const std::string& directive) const
    {
        TextBuffer text;
        appendLayoutDirective(text, m_layout, directive);
        return text.text();
    }

    // "WORD count" into record.
    bool countedDirective(const char* name, std::uint32_t& count, std::string& record)
    {
        // Cleared here so that callers can pass the same string again; the result holds the white
        // space, the keyword and the count.
        record.clear();
        if (!word(record))
            return false;
        if (m_words.lastWord() != name)
            return fail(std::string("no ") + name + " where the reader found one");
        return number(record, count);
    }

    bool scanHeader()
    {
        std::vector<std::string> records;
        std::string record;
        std::uint32_t version = 0;
        if (!word(record) || !number(record, version))
            return false;
        // Two layouts exist, so any version from 3 up is laid out as 3 and anything lower as 2.
        m_layout.version = version >= 3 ? 3 : 2;
        records.push_back(std::move(record));

        record.clear();
        std::uint32_t type = 0;
        // The type is read in hexadecimal just to check that the word is a number; what the writer
        // puts there comes from the model.
        if (!word(record) || !number(record, type, 16))
            return false;
        // The second record is the first one that follows a line, so its leading white space shows
        // the file's line end: "\r\nTYPE 200" gives "\r\n".
        m_layout.lineEnd = lineEndOf(record);
        records.push_back(std::move(record));

        // "TEXTURE page name width height", "NORMALMAP page name", "EVENT type name".
        record.clear();
        if (!word(record) || !numbers(record, 1) || !word(record) || !numbers(record, 2))
            return false;
        records.push_back(std::move(record));
        // Looked at without being taken, since the line is optional: if another word stands here,
        // it is left for the next record.
        if (m_layout.version > 2 && m_words.peek() == "NORMALMAP") {
            record.clear();
            if (!word(record) || !numbers(record, 1) || !word(record))
                return false;
            records.push_back(std::move(record));
        }
        while (m_words.peek() == "EVENT") {
            record.clear();
            if (!word(record) || !numbers(record, 1) || !word(record))
                return false;
            records.push_back(std::move(record));
        }
        record.clear();
        std::uint32_t levels = 0;
        if (!word(record) || !number(record, levels))
            return false;
        records.push_back(std::move(record));

        // Must be built for the version found in the file, as the two versions can have different
        // header lines.
        const std::vector<std::string> written =
            m_layout.version == 2 ? pieHeaderLines(headerModelOf<Pie2Model>(m_model))
                                  : pieHeaderLines(headerModelOf<Pie3Model>(m_model));
        // The lines are paired by position below, so their number has to agree, and scan() goes on
        // to read one level for each mesh. A file with two EVENT lines whose model yields one
        // fails here.
        if (written.size() != records.size() || levels != static_cast<std::uint32_t>(m_model.meshCount()))
            return fail("its lines before the first level are not those of the model read");
        // A written line has no line end of its own, while a record starts with the one before it;
        // so it is put in front of all lines but the first.
        for (std::size_t i = 0; i < records.size(); ++i)
            m_layout.header.push_back(directive(records[i], (i == 0 ? "" : m_layout.lineEnd) + written[i]));
        return true;
    }

    // The first line end in the white space that starts a record: CR LF, LF or CR.
    static std::string lineEndOf(const std::string& record)
    {
        // Without a line end in the record, "\n" stands in. A CR that is the record's last
        // character compares unequal to the pair and counts as a lone CR.
        const std::size_t at = record.find_first_of("\r\n");
        if (at == std::string::npos)
            return "\n";
        if (record[at] == '\r')
            return record.compare(at, 2, "\r\n") == 0 ? "\r\n" : "\r";
        return "\n";
    }

    // The white space after the last line end before a record's first word.
    static std::string indentOf(const std::string& record)
    {
        // Only the leading white space matters, so the record may already hold several words. For
        // "\r\n\t1 2 3" first is 3 and the last line end is at 1, which leaves the one character
        // "\t".
        std::size_t first = 0;
        while (first < record.size() && isSpace(record[first]))
            ++first;
        // With no leading white space the search looks at position 0 alone, finds a word character
        // there, and the indent comes out empty.
        const std::size_t end = record.find_last_of("\r\n", first == 0 ? 0 : first - 1);
        return end == std::string::npos ? record.substr(0, first) : record.substr(end + 1, first - end - 1);
    }

    bool scanLevel(std::size_t index, const Mesh& mesh)
    {
        PieLayout::Level& level = m_layout.levels.emplace_back();
        std::string record;
        std::uint32_t number = 0;
        if (!countedDirective("LEVEL", number, record))
            return false;
        // The number in the file is not checked: the writer numbers levels from 1 in order, so a
        // first level headed "LEVEL 5" is kept as read beside "LEVEL 1".
        level.level = directive(record, directiveText("LEVEL " + std::to_string(index + 1)));

        std::uint32_t pointCount = 0;
        if (!countedDirective("POINTS", pointCount, record))
            return false;
        level.points = directive(record, directiveText("POINTS " + std::to_string(pointCount)));
        // The points are set beside their vertices once the polygons have told which.
        std::string pointText;
        // The points of a level share one string, and point p runs from the end of point p - 1 to
        // pointEnds[p]; this spares a string for each point.
        std::vector<std::size_t> pointEnds;
        for (std::uint32_t p = 0; p < pointCount; ++p) {
            if (!numbers(pointText, kPointWords))
                return false;
            // The first point of the file, or its first polygon if no point came before, sets the
            // indent for the whole layout. It must be known before the first record is
            // regenerated, or each would be compared against the default tab.
            if (!m_hasIndent) {
                m_layout.indent = indentOf(pointText);
                m_hasIndent = true;
            }
            pointEnds.push_back(pointText.size());
        }
        level.vertexOfPoint.assign(pointCount, PieLayout::Level::kUnused);
        level.pointOfVertex.assign(mesh.getVertices().size(), PieLayout::Level::kUnused);

        // The order matters: scanPolygons fills the links between points and vertices that
        // keepPoints reads, and connectors and animation follow in the order of the file. The
        // first failure stops the rest.
        return scanPolygons(level, mesh) && keepPoints(level, mesh, pointText, pointEnds)
               && scanConnectors(level, mesh) && scanAnimation(level, mesh) && finishLevel(level, mesh);
    }

    bool scanPolygons(PieLayout::Level& level, const Mesh& mesh)
    {
        std::uint32_t count = 0;
        std::string directiveRecord;
        if (!countedDirective("POLYGONS", count, directiveRecord))
            return false;
        level.polygons = directive(directiveRecord, directiveText("POLYGONS " + std::to_string(count)));
        const std::vector<TriangleIndices>& triangles = mesh.getIndices();
        std::size_t triangle = 0;
        std::string record;
        std::vector<std::uint32_t> corners;
        for (std::uint32_t p = 0; p < count; ++p) {
            record.clear();
            std::uint32_t flags = 0;
            std::uint32_t cornerCount = 0;
            if (!number(record, flags, 16) || !number(record, cornerCount))
                return false;
            if (!m_hasIndent) {
                m_layout.indent = indentOf(record);
                m_hasIndent = true;
            }
            // The limit bounds the resize below and lets the count fit the byte it is stored in.
            if (cornerCount > 16)
                return fail("a polygon has more corners than the reader takes");
            corners.resize(cornerCount);
            for (std::uint32_t& corner : corners) {
                if (!number(record, corner))
                    return false;
                // Checked here because connect() indexes vertexOfPoint by this number without a
                // test of its own.
                if (corner >= level.vertexOfPoint.size())
                    return fail("a polygon names a point the level does not have");
            }
            // The words left after the corners: four for a texture animation and two for each
            // corner. A plain triangle has 6, an animated one with four corners 12.
            const std::size_t rest = ((flags & PieFlagTexAnim) ? 4 : 0) + 2 * std::size_t(cornerCount);
            // Only the level's last polygon may stop early at the end of the text; any other must
            // have all its words.
            if (!(p + 1 == count ? numbersToEnd(record, rest) : numbers(record, rest)))
                return false;

            const std::size_t made = layoutTrianglesOf(cornerCount);
            if (triangle + made > triangles.size())
                return fail("the level's polygons make more triangles than its mesh has");
            // A polygon is a fan around its first corner: corners 0 1 2 3 match the triangles 0 1
            // 2 and 0 2 3. The mesh must still hold its triangles in polygon order, since they are
            // matched purely by position.
            for (std::size_t k = 0; k < made; ++k) {
                const TriangleIndices& t = triangles[triangle + k];
                connect(level, corners[0], t.a);
                connect(level, corners[k + 1], t.b);
                connect(level, corners[k + 2], t.c);
            }
            level.cornersOfPolygon.push_back(static_cast<std::uint8_t>(cornerCount));
            // A polygon that makes no triangle has nothing in the mesh to be written from, so it
            // is compared with an empty text and therefore kept.
            m_regenerated.clear();
            if (made > 0)
                appendLayoutPolygon(m_regenerated, m_layout, level, mesh, triangle, cornerCount);
            keep(level.polygonTexts, p, record, m_regenerated.view(), nullptr, 0);
            triangle += made;
        }
        if (triangle != triangles.size())
            return fail("the level's polygons make fewer triangles than its mesh has");
        return true;
    }

    // The corner's point and vertex: a vertex comes from the first corner that made it.
    static void connect(PieLayout::Level& level, std::uint32_t point, std::uint32_t vertex)
    {
        if (vertex >= level.pointOfVertex.size())
            return;
        // The first link wins in both directions. If point 3 is used with two texture coordinates
        // that made vertices 5 and 9, both vertices name point 3 while the point names the first
        // one met; points welded together all name the same vertex.
        if (level.pointOfVertex[vertex] == PieLayout::Level::kUnused)
            level.pointOfVertex[vertex] = point;
        if (level.vertexOfPoint[point] == PieLayout::Level::kUnused)
            level.vertexOfPoint[point] = vertex;
    }

    bool keepPoints(PieLayout::Level& level, const Mesh& mesh, const std::string& text,
                    const std::vector<std::size_t>& ends)
    {
        // A later save finds a vertex's point through this list, so one gap makes the layout
        // unusable for the mesh.
        for (std::uint32_t vertex : level.pointOfVertex) {
            if (vertex == PieLayout::Level::kUnused)
                return fail("a vertex of the mesh comes from no polygon corner");
        }
        const std::vector<Vertex<float>>& vertices = mesh.getVertices();
        std::size_t begin = 0;
        for (std::size_t p = 0; p < ends.size(); ++p) {
            const std::string_view record = std::string_view(text).substr(begin, ends[p] - begin);
            begin = ends[p];
            const std::uint32_t vertex = level.vertexOfPoint[p];
            // A point kept keeps its own text, whose numbers tell which of them an edit moved.
            if (vertex == PieLayout::Level::kUnused) {
                // No vertex gives this point's position, so the empty text makes keep() store it
                // whatever it says.
                keep(level.pointTexts, static_cast<std::uint32_t>(p), record, {}, nullptr, 0);
                continue;
            }
            if (!isNear(record, vertices[vertex]))
                return fail("a point is not where its vertex is");
            m_regenerated.clear();
            appendLayoutPoint(m_regenerated, m_layout, vertices[vertex]);
            // keep() is given an empty text here, not the regenerated one, and would store every
            // point; so the test for a difference has to be made before the call.
            if (m_regenerated.view() != record)
                keep(level.pointTexts, static_cast<std::uint32_t>(p), record, {}, nullptr, 0);
        }
        return true;
    }

    // Whether the point's words read within the weld's reach of its vertex.
    static bool isNear(std::string_view record, const Vertex<float>& vertex)
    {
        const float expected[kPointWords] = {vertex.x, vertex.y, vertex.z};
        float values[kPointWords];
        if (!layoutWordValues(record, values, kPointWords))
            return false;
        for (std::size_t i = 0; i < kPointWords; ++i) {
            // The tolerance is absolute, about 2.4e-7: from 4 upwards neighbouring floats lie
            // farther apart, so there the values must be equal. The second test admits equal
            // infinities, whose difference is NaN, and a NaN fails both.
            if (!(std::fabs(values[i] - expected[i]) <= 2 * FLT_EPSILON || values[i] == expected[i]))
                return false;
        }
        return true;
    }

    bool scanConnectors(PieLayout::Level& level, const Mesh& mesh)
    {
        const std::vector<KXMConnector>& connectors = mesh.getConnectors();
        // No CONNECTORS line is right only for a mesh without connectors. The reverse is allowed:
        // "CONNECTORS 0" is kept as a directive with no records.
        if (m_words.peek() != "CONNECTORS")
            return connectors.empty() || fail("the level's connectors are not those of its mesh");
        std::uint32_t count = 0;
        std::string record;
        if (!countedDirective("CONNECTORS", count, record))
            return false;
        level.connectors = directive(record, directiveText("CONNECTORS " + std::to_string(count)));
        // Has to come before the loop, which indexes the mesh's connectors by the file's count.
        if (count != connectors.size())
            return fail("the level's connectors are not those of its mesh");
        level.connectorCount = count;
        float values[kConnectorWords];
        for (std::uint32_t c = 0; c < count; ++c) {
            record.clear();
            if (!numbersToEnd(record, kConnectorWords))
                return false;
            m_regenerated.clear();
            appendLayoutConnector(m_regenerated, m_layout, connectors[c]);
            // The values kept are the model's, not parsed from the text, so that a later save
            // compares like with like.
            connectorWords(connectors[c], values);
            keep(level.connectorTexts, c, record, m_regenerated.view(), values, kConnectorWords);
        }
        return true;
    }

    bool scanAnimation(PieLayout::Level& level, const Mesh& mesh)
    {
        const std::optional<AnimationObject>& animation = mesh.gameData().animation;
        // The block and the mesh's animation must be both present or both absent.
        if (m_words.peek() != "ANIMOBJECT")
            return !animation || fail("the level's ANIMOBJECT block is not its mesh's");
        if (!animation)
            return fail("the level's ANIMOBJECT block is not its mesh's");
        std::string record;
        std::uint32_t keyframes = 0;
        if (!word(record) || !numbers(record, 2) || !number(record, keyframes))
            return false;
        if (keyframes != animation->keyframes.size())
            return fail("the level's ANIMOBJECT block is not its mesh's");
        // The line end is written first because the record it is compared with begins with the one
        // before it.
        TextBuffer written;
        written << m_layout.lineEnd;
        appendAnimationDirective(written, *animation);
        level.animation = directive(record, written.text());
        level.keyframeCount = keyframes;
        for (std::uint32_t k = 0; k < keyframes; ++k) {
            record.clear();
            // Unlike the last polygon or connector, a keyframe must be complete even at the end of
            // the text.
            if (!numbers(record, kKeyframeWords))
                return false;
            m_regenerated.clear();
            appendLayoutKeyframe(m_regenerated, m_layout, animation->keyframes[k]);
            keep(level.keyframeTexts, k, record, m_regenerated.view(), animation->keyframes[k].data(), kKeyframeWords);
        }
        return true;
    }

    // Runs once all records of the level are in: the fingerprints are taken from the mesh as
    // converted, the state an edit is later measured against, and the kept lists no longer grow.
    bool finishLevel(PieLayout::Level& level, const Mesh& mesh)
    {
        level.shape = pieLayoutShapeOf(mesh);
        level.positions = pieLayoutPositionsOf(mesh);
        level.vertexCount = mesh.getVertices().size();
        level.triangleCount = mesh.faceCount();
        for (PieLayout::KeptTexts* kept : {&level.pointTexts, &level.polygonTexts, &level.connectorTexts, &level.keyframeTexts})
            kept->shrink();
        return true;
    }

    WordReader m_words;
    const KXM& m_model;
    PieLayout& m_layout;
    // Needed beside the indent itself, since an empty indent is a valid finding and must not be
    // looked for again.
    bool m_hasIndent = false;
    std::string m_problem;
    // Reused for each record to save allocations; a view of it is good only until the next record
    // is regenerated.
    TextBuffer m_regenerated;
    // Shared by all levels and all kinds of record, so a pattern met in the first level serves the
    // later ones too.
    std::unordered_multimap<std::size_t, std::uint32_t> m_patternsByHash;
};

} // namespace

// The scanner holds a reference to the layout, which is handed out only after a full scan; problem
// is set on failure and left alone on success.
std::shared_ptr<const PieLayout> readPieLayout(std::istream& in, const KXM& model, std::string& problem)
{
    auto layout = std::make_shared<PieLayout>();
    LayoutScanner scanner(in, model, *layout);
    if (!scanner.scan()) {
        problem = scanner.problem();
        return nullptr;
    }
    return layout;
}
