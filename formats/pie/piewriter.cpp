// The PIE writer: one directive or record per line, numbers in the stream's own formatting
// (built in a TextBuffer), flags in lower-case hexadecimal without prefix.

#include "pie/pierecords.h"

#include <algorithm>
#include <type_traits>

void appendPointFields(TextBuffer& text, const Pie3Vertex& point)
{
    text << point.x << ' ' << point.y << ' ' << point.z;
}

void appendWholePointFields(TextBuffer& text, const Pie3Vertex& point)
{
    // The range test comes before the cast because converting an out-of-range float to int is
    // undefined. The upper bound is exclusive, as 2147483648 is one more than an int holds. NaN
    // fails the comparisons and counts as not whole.
    auto isWhole = [](float value) { return value >= -2147483648.0f && value < 2147483648.0f && value == static_cast<float>(static_cast<int>(value)); };
    // One fraction decides for all three: (1, 2.5, 3) goes out as floats, so the value is kept
    // rather than cut to 2.
    if (!isWhole(point.x) || !isWhole(point.y) || !isWhole(point.z)) {
        appendPointFields(text, point);
        return;
    }
    // Ints print all their digits, where a large float could turn into exponent form.
    text << static_cast<int>(point.x) << ' ' << static_cast<int>(point.y) << ' ' << static_cast<int>(point.z);
}

template <typename UVType, typename T, unsigned N>
void appendPolygonFields(TextBuffer& text, const PiePolygon<UVType, T, N>& polygon)
{
    // N bounds both loops, so a larger vertexCount cannot run them past the corner arrays.
    const unsigned corners = std::min<unsigned>(polygon.vertexCount, N);
    text.appendHex(polygon.flags);
    text << ' ' << polygon.vertexCount << ' ';
    for (unsigned i = 0; i < corners; ++i)
        text << polygon.indices[i] << ' ';
    // The flag written above announces these four numbers, so they must appear exactly when it is
    // set, between the indices and the texture coordinates.
    if (polygon.flags & PieFlagTexAnim)
        text << polygon.frames << ' ' << polygon.playbackRate << ' ' << polygon.frameWidth << ' '
             << polygon.frameHeight << ' ';
    for (unsigned i = 0; i < corners; ++i) {
        // Every field so far ended with its own space, so the first pair needs none ahead of it.
        if (i > 0)
            text << ' ';
        text << polygon.uvs[i].u << ' ' << polygon.uvs[i].v;
    }
}

template <typename V>
void appendConnectorFields(TextBuffer& text, const PieConnector<V>& connector)
{
    // The file order is x, z, y: a position of x 1, y 2, z 3 is written "1 3 2".
    text << connector.pos.x << ' ' << connector.pos.z << ' ' << connector.pos.y;
}

void appendKeyframeFields(TextBuffer& text, const AnimationKeyframe& keyframe)
{
    for (std::size_t i = 0; i < keyframe.size(); ++i)
        text << (i == 0 ? "" : " ") << keyframe[i];
}

void appendAnimationDirective(TextBuffer& text, const AnimationObject& animation)
{
    // The last number is the count of keyframe lines, which the caller must write right after this
    // directive.
    text << "ANIMOBJECT " << animation.time << ' ' << animation.cycles << ' ' << animation.keyframes.size();
}

// The template bodies are only in this source file, so another polygon or connector type needs its
// own line here to link.
template void appendPolygonFields(TextBuffer&, const PiePolygon<UV<unsigned short>, unsigned short, 16u>&);
template void appendPolygonFields(TextBuffer&, const PiePolygon<Pie3UV, float, 3u>&);
template void appendConnectorFields(TextBuffer&, const PieConnector<Vertex<int>>&);
template void appendConnectorFields(TextBuffer&, const PieConnector<Pie3Vertex>&);

template <typename V, typename P, typename C>
void APieLevel<V, P, C>::write(std::ostream& out) const
{
    TextBuffer text;
    text << "POINTS " << points.size() << '\n';
    for (const V& point : points) {
        text << '\t';
        // Both level types hold Pie3Vertex points, so the polygon type is what tells the versions
        // apart.
        if constexpr (std::is_same_v<P, Pie2Polygon>)
            appendWholePointFields(text, point);
        else
            appendPointFields(text, point);
        text << '\n';
        // Passing the text on in portions keeps the buffer small for a level with many points.
        text.flushIfLarge(out);
    }
    text << "POLYGONS " << polygons.size() << '\n';
    for (const P& polygon : polygons) {
        text << '\t';
        appendPolygonFields(text, polygon);
        text << '\n';
        text.flushIfLarge(out);
    }
    // POINTS and POLYGONS appear even with a count of 0, but CONNECTORS is left out when there are
    // none.
    if (!connectors.empty()) {
        text << "CONNECTORS " << connectors.size() << '\n';
        for (const C& connector : connectors) {
            text << '\t';
            appendConnectorFields(text, connector);
            text << '\n';
        }
    }
    if (animation) {
        appendAnimationDirective(text, *animation);
        text << '\n';
        for (const AnimationKeyframe& keyframe : animation->keyframes) {
            text << '\t';
            appendKeyframeFields(text, keyframe);
            text << '\n';
        }
    }
    // Hands over what the flushes in the loops left behind, along with the connectors and the
    // animation.
    text.flush(out);
}

template <typename L>
std::vector<std::string> pieHeaderLines(const APieModel<L>& model)
{
    std::vector<std::string> lines;
    TextBuffer text;
    // Ends one directive and empties the buffer for the next. Without a call after each directive,
    // two would share one entry. The entries carry no line break; write adds it.
    auto line = [&lines, &text] {
        lines.push_back(text.text());
        text = TextBuffer();
    };
    text << "PIE " << model.version();
    line();
    text << "TYPE ";
    text.appendHex(model.getType());
    line();
    // The TEXTURE line needs a name; a model without one gets the placeholder the KXM writer
    // uses too.
    text << "TEXTURE 0 " << (model.textureName.empty() ? std::string("emptytex.png") : model.textureName) << ' '
         << model.textureWidth() << ' ' << model.textureHeight();
    line();
    if (!model.normalMapName.empty()) {
        text << "NORMALMAP 0 " << model.normalMapName;
        line();
    }
    for (const GameEvent& event : model.events) {
        text << "EVENT " << event.type << ' ' << event.fileName;
        line();
    }
    // This count must equal the number of LEVEL blocks that write puts after the header.
    text << "LEVELS " << model.levels.size();
    line();
    return lines;
}

template <typename L>
void APieModel<L>::write(std::ostream& out) const
{
    TextBuffer text;
    for (const std::string& line : pieHeaderLines(*this))
        text << line << '\n';
    for (std::size_t i = 0; i < levels.size(); ++i) {
        text << "LEVEL " << i + 1 << '\n';
        // The level writes to out through a buffer of its own, so the header and the LEVEL line
        // must go out first, or they would land after its points.
        text.flush(out);
        levels[i].write(out);
    }
    // Needed for a model without levels, whose header is still in the buffer here.
    text.flush(out);
}

template void APieLevel<Pie3Vertex, Pie2Polygon, PieConnector<Vertex<int>>>::write(std::ostream&) const;
template void APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector>::write(std::ostream&) const;
template void APieModel<Pie2Level>::write(std::ostream&) const;
template void APieModel<Pie3Level>::write(std::ostream&) const;
template std::vector<std::string> pieHeaderLines(const APieModel<Pie2Level>&);
template std::vector<std::string> pieHeaderLines(const APieModel<Pie3Level>&);
