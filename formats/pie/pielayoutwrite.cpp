// Writing a model in the layout of the PIE file it was read from: the records that still
// stand for what they stood for are written as they were read, the others afresh.

#include "pie/pielayout.h"

#include "pie/pielayoutrecords.h"
#include "pie/pierecords.h"

#include <algorithm>

namespace {

// A level of the layout that the mesh still fits: the same triangles, texture coordinates and
// animation, so that each polygon and point stands for what it did.
bool fits(const PieLayout::Level& level, const Mesh& mesh)
{
    // The counts are compared first, so the shape is worked out only for a mesh that already
    // agrees in both. Positions are not compared: a mesh whose points have moved still fits, and
    // writeKeptPoints deals with the moved numbers.
    return level.vertexCount == mesh.getVertices().size() && level.triangleCount == mesh.faceCount()
           && level.shape == pieLayoutShapeOf(mesh);
}

// The text as read stands only while the writer would still produce the same line for it. With
// "POINTS 8" noted as written, a level that still has 8 points keeps its own spelling of the line,
// and any other count gives the new line. An entry without a text of its own gives the new line
// too.
void appendDirective(TextBuffer& text, const PieLayout::Directive& kept, const std::string& written)
{
    text << (kept.asRead && kept.written == written ? *kept.asRead : written);
}

// The records of one kind in order, each kept text where there is one, else written afresh.
class KeptCursor {
public:
    explicit KeptCursor(const PieLayout::KeptTexts& kept) : m_kept(kept) {}
    // The entry for the record, or -1; records are asked for in rising order.
    std::ptrdiff_t find(std::uint32_t record)
    {
        // The cursor only moves forward, so a pass over all records steps over each entry once.
        // With entries for records 2 and 5, find(0) gives -1, find(2) gives 0, find(3) moves on
        // and gives -1, and find(5) gives 1. Asking for 2 after 3 would miss it.
        while (m_next < m_kept.size() && m_kept.record(m_next) < record)
            ++m_next;
        return m_next < m_kept.size() && m_kept.record(m_next) == record ? static_cast<std::ptrdiff_t>(m_next) : -1;
    }

private:
    // Held by reference, so the kept texts must outlive the cursor.
    const PieLayout::KeptTexts& m_kept;
    std::size_t m_next = 0;
};

// Writes one model once: header, then a level for each mesh, then the tail, gathered in m_text and
// passed to the stream in pieces. A mesh that fits a level of the layout goes through the kept
// path, which falls back to the fresh one for its connectors or animation alone. The levels of the
// converted model must stand in the order of the model's meshes, because both are reached by the
// same index.
template <typename PieModel>
class LayoutWriter {
public:
    LayoutWriter(std::ostream& out, const PieLayout& layout, const KXM& model, const PieModel& converted)
        : m_out(out), m_layout(layout), m_model(model), m_converted(converted)
    {
    }

    void write()
    {
        writeHeader();
        // The first layout level not yet used up. Levels are matched in file order and each at
        // most once: with levels A, B, C and meshes A, C, the second mesh passes over B and takes
        // C. A mesh that fits none leaves next alone, so the meshes after it can still find their
        // levels.
        std::size_t next = 0;
        for (int i = 0; i < m_model.meshCount(); ++i) {
            const Mesh& mesh = m_model.getMesh(i);
            const std::size_t index = static_cast<std::size_t>(i);
            std::size_t match = next;
            while (match < m_layout.levels.size() && !fits(m_layout.levels[match], mesh))
                ++match;
            if (match < m_layout.levels.size()) {
                writeKeptLevel(index, m_layout.levels[match], mesh);
                next = match + 1;
            } else {
                writeFreshLevel(index);
            }
        }
        m_text << m_layout.tail;
        // The records flush only when the buffer has grown large, so whatever is left goes out
        // here.
        m_text.flush(m_out);
    }

private:
    // Each line the writer has for the model, as read where the layout has it still.
    void writeHeader()
    {
        const std::vector<std::string> lines = pieHeaderLines(m_converted);
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each line but the first begins with the line end, and the comparison below includes
            // it, as the noted text does.
            const std::string written = (i == 0 ? "" : m_layout.lineEnd) + lines[i];
            std::size_t match = next;
            // A line that is not found leaves next where it was, so an added line does not cost
            // the lines after it their kept text.
            while (match < m_layout.header.size() && m_layout.header[match].written != written)
                ++match;
            if (match < m_layout.header.size()) {
                appendDirective(m_text, m_layout.header[match], written);
                next = match + 1;
            } else {
                m_text << written;
            }
        }
    }

    // The text of kept entry i as it was read, from its pattern and m_written, what the writer
    // writes for the record as it was read.
    std::string_view keptText(const PieLayout::KeptTexts& kept, std::size_t i)
    {
        // The caller must have filled or cleared m_written for this very record before the call.
        // The view returned points into m_keptText and holds only until the next call.
        expandLayoutPattern(m_keptText, m_layout.pattern(kept.pattern(i)), m_written.view());
        return m_keptText;
    }

    std::string directiveText(const std::string& directive) const
    {
        TextBuffer text;
        appendLayoutDirective(text, m_layout, directive);
        return text.text();
    }

    // The level number comes from the mesh's place in the model, so after a level in front is
    // removed only the LEVEL line changes, while the records stay as read. The counts of points
    // and polygons come from the layout, since the mesh holds vertices and triangles instead.
    void writeKeptLevel(std::size_t index, const PieLayout::Level& level, const Mesh& mesh)
    {
        appendDirective(m_text, level.level, directiveText("LEVEL " + std::to_string(index + 1)));
        appendDirective(m_text, level.points, directiveText("POINTS " + std::to_string(level.vertexOfPoint.size())));
        writeKeptPoints(level, mesh);
        appendDirective(m_text, level.polygons,
                        directiveText("POLYGONS " + std::to_string(level.cornersOfPolygon.size())));
        KeptCursor polygons(level.polygonTexts);
        // The mesh triangle at which polygon p begins. It advances for kept and fresh polygons
        // alike: after a polygon of 4 corners the next begins 2 triangles on, and one of 2 corners
        // does not move it.
        std::size_t triangle = 0;
        for (std::size_t p = 0; p < level.cornersOfPolygon.size(); ++p) {
            const std::ptrdiff_t kept = polygons.find(static_cast<std::uint32_t>(p));
            if (kept >= 0) {
                // A polygon of fewer than 3 corners left no triangles in the mesh to write it
                // from, so its pattern is expanded against an empty text.
                m_written.clear();
                if (layoutTrianglesOf(level.cornersOfPolygon[p]) > 0)
                    appendLayoutPolygon(m_written, m_layout, level, mesh, triangle, level.cornersOfPolygon[p]);
                // No number needs comparing here, because fits() has already found the triangles
                // and texture coordinates unchanged.
                m_text.appendView(keptText(level.polygonTexts, static_cast<std::size_t>(kept)));
            } else {
                appendLayoutPolygon(m_text, m_layout, level, mesh, triangle, level.cornersOfPolygon[p]);
            }
            triangle += layoutTrianglesOf(level.cornersOfPolygon[p]);
            m_text.flushIfLarge(m_out);
        }
        writeKeptConnectors(index, level, mesh);
        writeKeptAnimation(index, level, mesh);
    }

    void writeKeptPoints(const PieLayout::Level& level, const Mesh& mesh)
    {
        const std::vector<Vertex<float>>& vertices = mesh.getVertices();
        // Asked once for the whole mesh: while no position has changed, kept points go out without
        // their words being parsed.
        const bool hasMoved = pieLayoutPositionsOf(mesh) != level.positions;
        KeptCursor points(level.pointTexts);
        float now[kPointWords];
        for (std::size_t p = 0; p < level.vertexOfPoint.size(); ++p) {
            const std::uint32_t vertex = level.vertexOfPoint[p];
            const std::ptrdiff_t kept = points.find(static_cast<std::uint32_t>(p));
            if (kept < 0) {
                appendLayoutPoint(m_text, m_layout, vertices[vertex]);
            } else {
                // Left empty for a point, whose mesh position may have changed since reading. The
                // numbers it was read with are taken from the text itself below.
                m_written.clear();
                const std::string_view text = keptText(level.pointTexts, static_cast<std::size_t>(kept));
                float asRead[kPointWords];
                // A point no corner names has no vertex to follow.
                if (!hasMoved || vertex == PieLayout::Level::kUnused || !layoutWordValues(text, asRead, kPointWords)) {
                    m_text.appendView(text);
                } else {
                    pointWords(vertices[vertex], now);
                    // A point kept as "1 2.50 3" and now at 1, 2.5, 4 keeps its first two words
                    // and gets a new third.
                    appendChangedWords(m_text, text, asRead, now, kPointWords, pointWordForm(m_layout));
                }
            }
            m_text.flushIfLarge(m_out);
        }
    }

    void writeKeptConnectors(std::size_t index, const PieLayout::Level& level, const Mesh& mesh)
    {
        const std::vector<KXMConnector>& connectors = mesh.getConnectors();
        // Kept texts belong to connectors by index, so once the count differs none can be assigned
        // reliably and all are written afresh.
        if (!level.connectors || connectors.size() != level.connectorCount) {
            writeFreshConnectors(index);
            return;
        }
        appendDirective(m_text, *level.connectors, directiveText("CONNECTORS " + std::to_string(connectors.size())));
        KeptCursor kept(level.connectorTexts);
        float now[kConnectorWords];
        for (std::size_t c = 0; c < connectors.size(); ++c) {
            const std::ptrdiff_t entry = kept.find(static_cast<std::uint32_t>(c));
            if (entry < 0) {
                appendLayoutConnector(m_text, m_layout, connectors[c]);
                continue;
            }
            connectorWords(connectors[c], now);
            const auto at = static_cast<std::size_t>(entry);
            const float* asRead = level.connectorTexts.values(at, kConnectorWords);
            // The pattern's marks stand for the words of the connector as read, so m_written is
            // made from asRead and not from the present connector. Words 1, 5, 9 are passed on as
            // 1, 9, 5.
            m_written.clear();
            // The words hold x, the depth, then the height.
            appendLayoutConnector(m_written, m_layout, KXMConnector(asRead[0], asRead[2], asRead[1]));
            appendChangedWords(m_text, keptText(level.connectorTexts, at), asRead, now, kConnectorWords,
                               connectorWordForm(m_layout));
        }
    }

    void writeKeptAnimation(std::size_t index, const PieLayout::Level& level, const Mesh& mesh)
    {
        const std::optional<AnimationObject>& animation = mesh.gameData().animation;
        // As with connectors, a different number of keyframes gives up the kept texts. A mesh
        // without an animation then gets no block at all.
        if (!animation || !level.animation || animation->keyframes.size() != level.keyframeCount) {
            writeFreshAnimation(index);
            return;
        }
        // Built apart from m_text, because the whole line, line end included, has to be compared
        // with the noted one first.
        TextBuffer written;
        written << m_layout.lineEnd;
        appendAnimationDirective(written, *animation);
        appendDirective(m_text, *level.animation, written.text());
        KeptCursor kept(level.keyframeTexts);
        for (std::size_t k = 0; k < animation->keyframes.size(); ++k) {
            const AnimationKeyframe& keyframe = animation->keyframes[k];
            const std::ptrdiff_t entry = kept.find(static_cast<std::uint32_t>(k));
            if (entry < 0) {
                appendLayoutKeyframe(m_text, m_layout, keyframe);
                continue;
            }
            const auto at = static_cast<std::size_t>(entry);
            const float* asRead = level.keyframeTexts.values(at, kKeyframeWords);
            AnimationKeyframe read{};
            // A keyframe holds its numbers in the order of the words, so they can be copied
            // straight in, and compared straight from keyframe.data() below.
            std::copy(asRead, asRead + kKeyframeWords, read.begin());
            m_written.clear();
            appendLayoutKeyframe(m_written, m_layout, read);
            appendChangedWords(m_text, keptText(level.keyframeTexts, at), asRead, keyframe.data(), kKeyframeWords,
                               LayoutWord::Float);
        }
    }

    // A level of the writer's conversion, in the file's line end and indent.
    void writeFreshLevel(std::size_t index)
    {
        // Points and polygons come from the conversion, already in the terms of the version being
        // written, while connectors and animation are taken from the model's mesh.
        const auto& level = m_converted.levels[index];
        m_text << directiveText("LEVEL " + std::to_string(index + 1));
        m_text << directiveText("POINTS " + std::to_string(level.points.size()));
        for (const Pie3Vertex& point : level.points) {
            appendLayoutPoint(m_text, m_layout, {point.x, point.y, point.z});
            m_text.flushIfLarge(m_out);
        }
        m_text << directiveText("POLYGONS " + std::to_string(level.polygons.size()));
        for (const auto& polygon : level.polygons) {
            m_text << m_layout.lineEnd << m_layout.indent;
            appendPolygonFields(m_text, polygon);
            m_text.flushIfLarge(m_out);
        }
        writeFreshConnectors(index);
        writeFreshAnimation(index);
    }

    void writeFreshConnectors(std::size_t index)
    {
        const std::vector<KXMConnector>& connectors = m_model.getMesh(static_cast<int>(index)).getConnectors();
        // Without connectors the directive is left out too, rather than written with a count of 0.
        if (connectors.empty())
            return;
        m_text << directiveText("CONNECTORS " + std::to_string(connectors.size()));
        for (const KXMConnector& connector : connectors)
            appendLayoutConnector(m_text, m_layout, connector);
    }

    void writeFreshAnimation(std::size_t index)
    {
        const std::optional<AnimationObject>& animation = m_model.getMesh(static_cast<int>(index)).gameData().animation;
        if (!animation)
            return;
        m_text << m_layout.lineEnd;
        appendAnimationDirective(m_text, *animation);
        for (const AnimationKeyframe& keyframe : animation->keyframes)
            appendLayoutKeyframe(m_text, m_layout, keyframe);
    }

    std::ostream& m_out;
    const PieLayout& m_layout;
    const KXM& m_model;
    const PieModel& m_converted;
    TextBuffer m_text;
    // Scratch for what the writer makes of a single record; it has to be cleared before each use.
    TextBuffer m_written;
    std::string m_keptText;
};

} // namespace

template <typename PieModel>
void writePieWithLayout(std::ostream& out, const PieLayout& layout, const KXM& model, const PieModel& converted)
{
    LayoutWriter<PieModel>(out, layout, model, converted).write();
}

// The template's body is in this source file, so other sources can link only against the versions
// instantiated here; a further model type needs its own line.
template void writePieWithLayout(std::ostream&, const PieLayout&, const KXM&, const Pie2Model&);
template void writePieWithLayout(std::ostream&, const PieLayout&, const KXM&, const Pie3Model&);
