// The PIE reader, versions 2 and 3: formatted stream extraction, one function per block.
// Optional directives are found by reading ahead and rewinding when they are absent.

#include "pie/piemodel.h"

#include "names.h"
#include "text/tokenreader.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <type_traits>

namespace {

// The fewest bytes one record can take in a file, so that a count is never trusted for
// more room than the rest of the input could fill.
constexpr std::streamoff kMinPointBytes = 6;     // "0 0 0" and a separator
constexpr std::streamoff kMinPolygonBytes = 4;   // "0 0" and a separator
constexpr std::streamoff kMinConnectorBytes = 2; // a cut-short connector needs one number
constexpr int kAnimationRecordFields = 10;       // frame, position, rotation, scale

// A position to come back to. Taken with the error state cleared, so that it also works
// right after the end of the input was reached (tellg fails on any flag).
template <typename Input>
std::streampos markPosition(Input& in)
{
    const std::ios_base::iostate state = in.rdstate();
    in.clear();
    const std::streampos position = in.tellg();
    in.clear(state);
    return position;
}

template <typename Input>
void rewind(Input& in, std::streampos position)
{
    in.clear();
    in.seekg(position);
}

// Room for at most count records, never more than the input left could hold.
template <typename Input>
std::size_t boundedReserve(Input& in, std::uint32_t count, std::streamoff minRecordBytes)
{
    const std::streampos here = markPosition(in);
    if (here == std::streampos(-1))
        return 0;
    const std::ios_base::iostate state = in.rdstate();
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    in.clear(state);
    if (end == std::streampos(-1) || end < here)
        return 0;
    return static_cast<std::size_t>(std::min<std::streamoff>(count, (end - here) / minRecordBytes));
}

void readHex(std::istream& in, std::uint32_t& value)
{
    in.setf(std::ios::hex, std::ios::basefield);
    in >> value;
    in.setf(std::ios::dec, std::ios::basefield);
}

template <typename Buffer>
void readHex(BasicTokenReader<Buffer>& in, std::uint32_t& value)
{
    in.readHex(value);
}

// Readers over memory also read whole records in one pass (BasicTokenReader::Fields), where
// all of a record has the common shape; elsewhere the record is read by extraction.
template <typename Input>
constexpr bool kReadsInPlace = std::is_base_of_v<BasicTokenReader<MemoryBuffer>, Input>;

template <typename Input, typename V>
bool readPointInPlace(Input& in, V& point)
{
    if constexpr (kReadsInPlace<Input>) {
        auto fields = in.fieldsAhead();
        if (fields >> point.x >> point.y >> point.z) {
            in.take(fields);
            return true;
        }
    }
    return false;
}

// The fields in the order PiePolygon::readFrom reads them; false at the first one that does
// not have the common shape, or at a corner count above the polygon's room.
template <typename Input, typename Polygon>
bool readPolygonInPlace(Input& in, Polygon& polygon, unsigned maxCorners)
{
    if constexpr (kReadsInPlace<Input>) {
        auto fields = in.fieldsAhead();
        fields.readHex(polygon.flags) >> polygon.vertexCount;
        if (!fields || polygon.vertexCount > maxCorners)
            return false;
        for (unsigned i = 0; i < polygon.vertexCount; ++i)
            fields >> polygon.indices[i];
        if (polygon.flags & PieFlagTexAnim)
            fields >> polygon.frames >> polygon.playbackRate >> polygon.frameWidth >> polygon.frameHeight;
        else
            polygon.frames = 1;
        for (unsigned i = 0; i < polygon.vertexCount; ++i)
            fields >> polygon.uvs[i].u >> polygon.uvs[i].v;
        if (fields) {
            in.take(fields);
            return true;
        }
    }
    return false;
}

} // namespace

int pieVersion(std::istream& in)
{
    const std::istream::pos_type start = in.tellg();
    std::string word;
    std::uint32_t number = 0;
    in >> word >> number;
    if (in.rdstate() != std::ios::goodbit || word != "PIE")
        return -1;
    in.seekg(start);
    return static_cast<int>(std::min<std::uint32_t>(number, INT_MAX));
}

std::string makeTCMaskName(const std::string& textureName)
{
    const std::size_t dot = textureName.rfind('.');
    if (dot == std::string::npos)
        return {};
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = textureName.find("page-"); at != std::string::npos;
         at = textureName.find("page-", at + 1)) {
        std::size_t end = at + 5;
        while (end < textureName.size() && isDigit(textureName[end]))
            ++end;
        if (end > at + 5)
            return textureName.substr(at, end - at) + "_tcmask" + textureName.substr(dot);
    }
    return {};
}

template <typename UVType, typename T, unsigned N>
void PiePolygon<UVType, T, N>::clear()
{
    vertexCount = 0;
    std::fill(std::begin(uvs), std::end(uvs), UVType{});
    flags = 0;
    frames = 0;
    playbackRate = 0;
    frameWidth = 0;
    frameHeight = 0;
}

template <typename UVType, typename T, unsigned N>
bool PiePolygon<UVType, T, N>::read(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readFrom(tokens);
}

template <typename UVType, typename T, unsigned N>
template <typename Input>
bool PiePolygon<UVType, T, N>::readFrom(Input& in)
{
    clear();
    if (readPolygonInPlace(in, *this, N))
        return true;
    // Any other text: what the fields wrote, reading it again writes alike.
    clear();
    readHex(in, flags);
    in >> vertexCount;
    if (in.fail() || vertexCount > N) {
        clear();
        return false;
    }
    for (unsigned i = 0; i < vertexCount; ++i)
        in >> indices[i];
    if (flags & PieFlagTexAnim)
        in >> frames >> playbackRate >> frameWidth >> frameHeight;
    else
        frames = 1;
    for (unsigned i = 0; i < vertexCount; ++i)
        in >> uvs[i].u >> uvs[i].v;
    // The last polygon of a file may end early; what it lacks stays zero.
    if (!in.fail() || in.eof())
        return true;
    clear();
    return false;
}

template <typename V, typename P, typename C>
bool APieLevel<V, P, C>::read(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readFrom(tokens);
}

template <typename V, typename P, typename C>
template <typename Input>
bool APieLevel<V, P, C>::readFrom(Input& in)
{
    clear();
    auto fail = [this] {
        clear();
        return false;
    };

    std::string word;
    std::uint32_t count = 0;
    in >> word >> count;
    if (in.fail() || word != "LEVEL")
        return fail();

    in >> word >> count;
    if (in.fail() || word != "POINTS")
        return fail();
    points.reserve(boundedReserve(in, count, kMinPointBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
        V point{};
        if (!readPointInPlace(in, point) && !(in >> point.x >> point.y >> point.z))
            return fail();
        points.push_back(point);
    }

    in >> word >> count;
    if (in.fail() || word != "POLYGONS")
        return fail();
    polygons.reserve(boundedReserve(in, count, kMinPolygonBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!polygons.emplace_back().readFrom(in))
            return fail();
    }

    const std::streampos beforeConnectors = markPosition(in);
    in >> word >> count;
    if (in.fail() || word != "CONNECTORS") {
        rewind(in, beforeConnectors);
        return true;
    }
    connectors.reserve(boundedReserve(in, count, kMinConnectorBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
        C connector;
        // A connector cut short by the end of the input keeps zeros for what it lacks, but
        // one with nothing left to read means the count promised more than the file holds.
        if (!(in >> connector.pos.x))
            return fail();
        in >> connector.pos.y >> connector.pos.z;
        if (in.fail() && !in.eof())
            return fail();
        connectors.push_back(connector);
    }
    return true;
}

template <typename L>
bool APieModel<L>::read(std::istream& in)
{
    return readThroughTokens(in, [this](auto& tokens) { return readFrom(tokens); });
}

template <typename L>
template <typename Input>
bool APieModel<L>::readFrom(Input& in)
{
    const std::streampos start = markPosition(in);
    clear();
    if (readHeaderFrom(in) && readTexturesFrom(in) && readLevelsFrom(in)) {
        if (m_skippedEvents > 0 || m_skippedAnimations > 0) {
            std::cout << "Pie" << version() << "Model::read - The file's events and animation are not kept ("
                      << m_skippedEvents << " EVENT, " << m_skippedAnimations << " ANIMOBJECT)\n";
        }
        return true;
    }
    clear();
    rewind(in, start);
    return false;
}

template <typename L>
bool APieModel<L>::readHeaderBlock(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readHeaderFrom(tokens);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readHeaderFrom(Input& in)
{
    std::string word;
    std::uint32_t ignoredVersion = 0;
    in >> word >> ignoredVersion;
    if (in.fail() || word != "PIE")
        return false;
    in >> word;
    readHex(in, type);
    return !in.fail() && word == "TYPE";
}

template <typename L>
bool APieModel<L>::readTexturesBlock(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readTexturesFrom(tokens);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readTexturesFrom(Input& in)
{
    if (!readTextureDirectiveFrom(in))
        return false;
    return version() < 3 || readNormalMapFrom(in);
}

template <typename L>
bool APieModel<L>::readTextureDirective(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readTextureDirectiveFrom(tokens);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readTextureDirectiveFrom(Input& in)
{
    std::string word;
    std::uint32_t ignoredPage = 0;
    std::uint32_t ignoredWidth = 0;
    std::uint32_t ignoredHeight = 0;
    in >> word >> ignoredPage >> textureName >> ignoredWidth >> ignoredHeight;
    if (in.fail() || word != "TEXTURE" || !isValidName(textureName))
        return false;
    if (isFlagSet(PieFlagTCMask))
        tcMaskName = makeTCMaskName(textureName);
    return true;
}

template <typename L>
bool APieModel<L>::readNormalMapDirective(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readNormalMapFrom(tokens);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readNormalMapFrom(Input& in)
{
    const std::streampos start = markPosition(in);
    std::string word;
    std::uint32_t ignoredPage = 0;
    in >> word >> ignoredPage >> normalMapName;
    // Running out of input here is a failure, not an absent directive: a file must have
    // more after its TEXTURE line than a LEVELS 0.
    if (in.fail())
        return false;
    if (word == "NORMALMAP")
        return true;
    normalMapName.clear();
    rewind(in, start);
    return true;
}

template <typename L>
bool APieModel<L>::readLevelsBlock(std::istream& in)
{
    StreamTokenReader tokens(in);
    return readLevelsFrom(tokens);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readLevelsFrom(Input& in)
{
    std::string word;
    in >> word;
    while (!in.fail() && word == "EVENT") {
        std::uint32_t ignoredType = 0;
        std::string ignoredFile;
        if (!(in >> ignoredType >> ignoredFile))
            return false;
        ++m_skippedEvents;
        in >> word;
    }
    std::uint32_t count = 0;
    in >> count;
    if (in.fail() || word != "LEVELS")
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        L level;
        if (!level.readFrom(in) || !skipAnimationBlock(in))
            return false;
        levels.push_back(std::move(level));
    }
    return true;
}

template <typename L>
template <typename Input>
bool APieModel<L>::skipAnimationBlock(Input& in)
{
    const std::streampos start = markPosition(in);
    std::string word;
    in >> word;
    if (in.fail() || word != "ANIMOBJECT") {
        rewind(in, start);
        return true;
    }
    std::uint32_t ignoredTime = 0;
    std::uint32_t ignoredCycles = 0;
    std::uint32_t frameCount = 0;
    if (!(in >> ignoredTime >> ignoredCycles >> frameCount))
        return false;
    // Nothing is stored, so a huge count costs only the input it finds.
    float ignored = 0.0f;
    for (std::uint32_t frame = 0; frame < frameCount; ++frame) {
        for (int field = 0; field < kAnimationRecordFields; ++field) {
            if (!(in >> ignored))
                return false;
        }
    }
    ++m_skippedAnimations;
    return true;
}

template void PiePolygon<UV<unsigned short>, unsigned short, 16u>::clear();
template bool PiePolygon<UV<unsigned short>, unsigned short, 16u>::read(std::istream&);
template void PiePolygon<Pie3UV, float, 3u>::clear();
template bool PiePolygon<Pie3UV, float, 3u>::read(std::istream&);
template bool APieLevel<Vertex<int>, Pie2Polygon, PieConnector<Vertex<int>>>::read(std::istream&);
template bool APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector>::read(std::istream&);

template bool APieModel<Pie2Level>::read(std::istream&);
template bool APieModel<Pie2Level>::readHeaderBlock(std::istream&);
template bool APieModel<Pie2Level>::readTexturesBlock(std::istream&);
template bool APieModel<Pie2Level>::readTextureDirective(std::istream&);
template bool APieModel<Pie2Level>::readNormalMapDirective(std::istream&);
template bool APieModel<Pie2Level>::readLevelsBlock(std::istream&);
template bool APieModel<Pie3Level>::read(std::istream&);
template bool APieModel<Pie3Level>::readHeaderBlock(std::istream&);
template bool APieModel<Pie3Level>::readTexturesBlock(std::istream&);
template bool APieModel<Pie3Level>::readTextureDirective(std::istream&);
template bool APieModel<Pie3Level>::readNormalMapDirective(std::istream&);
template bool APieModel<Pie3Level>::readLevelsBlock(std::istream&);

template bool PiePolygon<UV<unsigned short>, unsigned short, 16u>::readFrom(std::istream&);
template bool PiePolygon<Pie3UV, float, 3u>::readFrom(std::istream&);
template bool APieLevel<Vertex<int>, Pie2Polygon, PieConnector<Vertex<int>>>::readFrom(std::istream&);
template bool APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector>::readFrom(std::istream&);
template bool APieModel<Pie2Level>::readFrom(std::istream&);
template bool APieModel<Pie3Level>::readFrom(std::istream&);
