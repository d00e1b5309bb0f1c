// The PIE writer: one directive or record per line, numbers in the stream's own formatting
// (built in a TextBuffer), flags in lower-case hexadecimal without prefix.

#include "pie/piemodel.h"
#include "text/textbuffer.h"

#include <algorithm>
#include <type_traits>

namespace {

// Writes models and levels as PIE text, in the order the reader expects its directives. The model
// writes the header lines and each LEVEL line, then hands the stream to the level, which writes
// its own blocks. Each write fills a local buffer, so that buffer must be flushed before anyone
// else writes to the same stream.
template <typename Position>
void appendPositionLine(TextBuffer& text, const Position& p)
{
    text << '\t' << p.x << ' ' << p.y << ' ' << p.z << '\n';
}

// A version-2 point: whole numbers as integers, as the format has them, decimals as floats.
void appendWholePositionLine(TextBuffer& text, const Pie3Vertex& p)
{
    // The range is tested first because converting a float outside int's range is undefined;
    // 2147483648 itself is already one too large, and NaN fails the comparisons. 2.5 becomes 2 and
    // differs, so it is not whole, while -0 passes and is written as 0.
    auto isWhole = [](float value) { return value >= -2147483648.0f && value < 2147483648.0f && value == static_cast<float>(static_cast<int>(value)); };
    // One decimal coordinate sends all three through the float form.
    if (!isWhole(p.x) || !isWhole(p.y) || !isWhole(p.z)) {
        appendPositionLine(text, p);
        return;
    }
    text << '\t' << static_cast<int>(p.x) << ' ' << static_cast<int>(p.y) << ' ' << static_cast<int>(p.z) << '\n';
}

template <typename UVType, typename T, unsigned N>
void appendPolygon(TextBuffer& text, const PiePolygon<UVType, T, N>& polygon)
{
    const unsigned corners = std::min<unsigned>(polygon.vertexCount, N);
    text.appendHex(polygon.flags);
    text << ' ' << polygon.vertexCount << ' ';
    for (unsigned i = 0; i < corners; ++i)
        text << polygon.indices[i] << ' ';
    // The reader takes these four numbers only under the same flag; written without it, they would
    // be read as texture coordinates.
    if (polygon.flags & PieFlagTexAnim)
        text << polygon.frames << ' ' << polygon.playbackRate << ' ' << polygon.frameWidth << ' '
             << polygon.frameHeight << ' ';
    for (unsigned i = 0; i < corners; ++i) {
        if (i > 0)
            text << ' ';
        text << polygon.uvs[i].u << ' ' << polygon.uvs[i].v;
    }
    text << '\n';
}

} // namespace

template <typename V, typename P, typename C>
void APieLevel<V, P, C>::write(std::ostream& out) const
{
    TextBuffer text;
    text << "POINTS " << points.size() << '\n';
    for (const V& point : points) {
        // Both versions store the same vertex type, so the polygon type tells them apart.
        if constexpr (std::is_same_v<P, Pie2Polygon>)
            appendWholePositionLine(text, point);
        else
            appendPositionLine(text, point);
        text.flushIfLarge(out);
    }
    text << "POLYGONS " << polygons.size() << '\n';
    for (const P& polygon : polygons) {
        text << '\t';
        appendPolygon(text, polygon);
        text.flushIfLarge(out);
    }
    // The block may be left out: the reader looks for the word and rewinds when it finds another.
    if (!connectors.empty()) {
        text << "CONNECTORS " << connectors.size() << '\n';
        // Back in the file's order: x, the depth, the height.
        for (const C& connector : connectors)
            text << '\t' << connector.pos.x << ' ' << connector.pos.z << ' ' << connector.pos.y << '\n';
    }
    if (animation) {
        text << "ANIMOBJECT " << animation->time << ' ' << animation->cycles << ' ' << animation->keyframes.size() << '\n';
        for (const AnimationKeyframe& keyframe : animation->keyframes) {
            text << '\t';
            for (std::size_t i = 0; i < keyframe.size(); ++i)
                text << (i == 0 ? "" : " ") << keyframe[i];
            text << '\n';
        }
    }
    // The buffer is local, so whatever is still in it has to reach the stream before returning.
    text.flush(out);
}

template <typename L>
void APieModel<L>::write(std::ostream& out) const
{
    TextBuffer text;
    text << "PIE " << version() << '\n';
    text << "TYPE ";
    text.appendHex(getType());
    text << '\n';
    // The TEXTURE line needs a name; a model without one gets the placeholder the KXM writer
    // uses too.
    text << "TEXTURE 0 " << (textureName.empty() ? std::string("emptytex.png") : textureName) << ' '
         << textureWidth() << ' ' << textureHeight() << '\n';
    // Must come directly after TEXTURE, since the reader looks for it only there, before any
    // EVENT.
    if (!normalMapName.empty())
        text << "NORMALMAP 0 " << normalMapName << '\n';
    for (const GameEvent& event : events)
        text << "EVENT " << event.type << ' ' << event.fileName << '\n';
    text << "LEVELS " << levels.size() << '\n';
    for (std::size_t i = 0; i < levels.size(); ++i) {
        text << "LEVEL " << i + 1 << '\n';
        // The level writes to the stream through its own buffer, so without this flush its POINTS
        // would land ahead of the LEVEL line.
        text.flush(out);
        levels[i].write(out);
    }
    // With no levels the loop never flushes, and this call alone writes the header.
    text.flush(out);
}

// The template bodies are visible only in this source file, so other files link against these
// instantiations.
template void APieLevel<Pie3Vertex, Pie2Polygon, PieConnector<Vertex<int>>>::write(std::ostream&) const;
template void APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector>::write(std::ostream&) const;
template void APieModel<Pie2Level>::write(std::ostream&) const;
template void APieModel<Pie3Level>::write(std::ostream&) const;
