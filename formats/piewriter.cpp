// The PIE writer: one directive or record per line, numbers in the stream's own formatting,
// flags in lower-case hexadecimal without prefix.

#include "piemodel.h"

#include <algorithm>

namespace {

// Changes only the base field and sets it to decimal afterwards, so that the counts and
// coordinates written next don't come out in hexadecimal: a value of 26 gives "1a". Decimal is set
// outright; the base the stream had before is not kept.
template <typename Number>
void writeHex(std::ostream& out, Number value)
{
    out.setf(std::ios::hex, std::ios::basefield);
    out << value;
    out.setf(std::ios::dec, std::ios::basefield);
}

template <typename Position>
void writePositionLine(std::ostream& out, const Position& p)
{
    out << '\t' << p.x << ' ' << p.y << ' ' << p.z << '\n';
}

} // namespace

template <typename UVType, typename T, unsigned N>
void PiePolygon<UVType, T, N>::write(std::ostream& out) const
{
    // Both loops below stop at N even when vertexCount is larger.
    const unsigned corners = std::min<unsigned>(vertexCount, N);
    writeHex(out, flags);
    out << ' ' << vertexCount << ' ';
    for (unsigned i = 0; i < corners; ++i)
        out << indices[i] << ' ';
    // These four fields stand between the indices and the texture coordinates only when the flag
    // is set, so a reader has to test the flags to split the line.
    if (flags & PieFlagTexAnim)
        out << frames << ' ' << playbackRate << ' ' << frameWidth << ' ' << frameHeight << ' ';
    // The field before this already ended in a space, so the first corner adds none.
    for (unsigned i = 0; i < corners; ++i)
        out << (i == 0 ? "" : " ") << uvs[i].u << ' ' << uvs[i].v;
    out << '\n';
}

template <typename V, typename P, typename C>
void APieLevel<V, P, C>::write(std::ostream& out) const
{
    out << "POINTS " << points.size() << '\n';
    for (const V& point : points)
        writePositionLine(out, point);
    out << "POLYGONS " << polygons.size() << '\n';
    for (const P& polygon : polygons) {
        out << '\t';
        polygon.write(out);
    }
    // Without connectors the whole section is left out, while POINTS and POLYGONS are written even
    // with a count of 0.
    if (connectors.empty())
        return;
    out << "CONNECTORS " << connectors.size() << '\n';
    for (const C& connector : connectors)
        writePositionLine(out, connector.pos);
}

template <typename L>
void APieModel<L>::write(std::ostream& out) const
{
    out << "PIE " << version() << '\n';
    out << "TYPE ";
    writeHex(out, getType());
    out << '\n';
    // The TEXTURE line needs a name; a model without one gets the placeholder the KXM writer
    // uses too.
    out << "TEXTURE 0 " << (textureName.empty() ? std::string("emptytex.png") : textureName) << ' '
        << textureWidth() << ' ' << textureHeight() << '\n';
    if (!normalMapName.empty())
        out << "NORMALMAP 0 " << normalMapName << '\n';
    out << "LEVELS " << levels.size() << '\n';
    // Levels count from 1 in the text: levels[0] goes under "LEVEL 1".
    for (std::size_t i = 0; i < levels.size(); ++i) {
        out << "LEVEL " << i + 1 << '\n';
        levels[i].write(out);
    }
}

// The template bodies exist only in this source file, so a write for another combination of types,
// called from elsewhere, needs its own line here to link.
template void PiePolygon<UV<unsigned short>, unsigned short, 16u>::write(std::ostream&) const;
template void PiePolygon<Pie3UV, float, 3u>::write(std::ostream&) const;
template void APieLevel<Vertex<int>, Pie2Polygon, PieConnector<Vertex<int>>>::write(std::ostream&) const;
template void APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector>::write(std::ostream&) const;
template void APieModel<Pie2Level>::write(std::ostream&) const;
template void APieModel<Pie3Level>::write(std::ostream&) const;
