// The PIE reader, versions 2 and 3: formatted stream extraction, one function per block.
// Optional directives are found by reading ahead and rewinding when they are absent.

#include "pie/piemodel.h"

#include "mesh.h"
#include "names.h"
#include "text/readfailure.h"
#include "texturename.h"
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

// The position as the failure notes take it; -1 where the input cannot tell.
template <typename Input>
std::streamoff offsetOf(Input& in)
{
    return std::streamoff(markPosition(in));
}

// Adds polygon number index (from 0) to what its reading noted.
[[gnu::cold, gnu::noinline]] bool namePolygon(TextReadFailure& failure, std::uint32_t index)
{
    const std::string polygon = "polygon " + std::to_string(index + 1);
    if (failure.reason.empty())
        failure.expected += " for " + polygon;
    else
        failure.reason = polygon + " " + failure.reason;
    return false;
}

// Notes what was expected of record number index (from 0) where reading stopped. Kept out of
// the record loops, which run for every record and fail at most once.
template <typename Input>
[[gnu::cold, gnu::noinline]] bool expectRecord(Input& in, TextReadFailure& failure, const char* what, std::uint32_t index)
{
    return failure.expect(offsetOf(in), what + std::to_string(index + 1));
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
constexpr bool kReadsInPlace = std::is_base_of_v<BasicTokenReader<MemoryBuffer>, Input>
                               || std::is_base_of_v<BasicTokenReader<StreamWindow>, Input>;

// Version-2 points are whole numbers as a rule: they are read as integers first, as they
// always were, and only the others as decimals.
template <bool wholeFirst, typename Input, typename V>
bool readPointInPlace(Input& in, V& point)
{
    if constexpr (kReadsInPlace<Input>) {
        if constexpr (wholeFirst) {
            int x = 0;
            int y = 0;
            int z = 0;
            auto whole = in.fieldsAhead();
            if (whole >> x >> y >> z) {
                point = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
                in.take(whole);
                return true;
            }
        }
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
template <typename Input>
bool PiePolygon<UVType, T, N>::readFrom(Input& in, TextReadFailure& failure)
{
    clear();
    if (readPolygonInPlace(in, *this, N))
        return true;
    // Any other text: what the fields wrote, reading it again writes alike.
    clear();
    auto fail = [this, &in, &failure](std::string expected) {
        clear();
        return failure.expect(offsetOf(in), std::move(expected));
    };
    readHex(in, flags);
    if (in.fail())
        return fail("hexadecimal polygon flags");
    const std::streamoff countAt = offsetOf(in);
    in >> vertexCount;
    if (in.fail())
        return fail("a corner count");
    if (vertexCount > N) {
        const unsigned corners = vertexCount;
        clear();
        return failure.refuse(countAt, "has " + std::to_string(corners) + " corners, more than " + std::to_string(N));
    }
    for (unsigned i = 0; i < vertexCount; ++i)
        in >> indices[i];
    if (in.fail() && !in.eof())
        return fail(std::to_string(vertexCount) + " corner indices");
    if (flags & PieFlagTexAnim)
        in >> frames >> playbackRate >> frameWidth >> frameHeight;
    else
        frames = 1;
    if (in.fail() && !in.eof())
        return fail("the four animation numbers (frames, rate, frame width and height)");
    for (unsigned i = 0; i < vertexCount; ++i)
        in >> uvs[i].u >> uvs[i].v;
    // The last polygon of a file may end early; what it lacks stays zero.
    if (!in.fail() || in.eof())
        return true;
    return fail(std::to_string(vertexCount) + " texture coordinates");
}

template <typename V, typename P, typename C>
template <typename Input>
bool APieLevel<V, P, C>::readFrom(Input& in, TextReadFailure& failure)
{
    clear();
    auto expect = [this, &in, &failure](std::string expected) {
        clear();
        return failure.expect(offsetOf(in), std::move(expected));
    };

    std::string word;
    std::uint32_t count = 0;
    // "WORD count": the word is named when it is another one, the count when it does not read.
    auto readCounted = [&](const char* directive) {
        const std::streamoff before = offsetOf(in);
        in >> word;
        if (in.fail() || word != directive) {
            clear();
            return failure.expect(before, directive);
        }
        in >> count;
        return !in.fail() || expect(std::string("a number after ") + directive);
    };

    if (!readCounted("LEVEL") || !readCounted("POINTS"))
        return false;
    points.reserve(boundedReserve(in, count, kMinPointBytes));
    constexpr bool kVersion2 = std::is_same_v<P, Pie2Polygon>;
    for (std::uint32_t i = 0; i < count; ++i) {
        V point{};
        if (!readPointInPlace<kVersion2>(in, point) && !(in >> point.x >> point.y >> point.z)) {
            clear();
            return expectRecord(in, failure, "three numbers for point ", i);
        }
        // A version-2 "-0" is the 0 it was as an integer, however it was read.
        if constexpr (kVersion2)
            point = {point.x + 0.0f, point.y + 0.0f, point.z + 0.0f};
        points.push_back(point);
    }

    if (!readCounted("POLYGONS"))
        return false;
    polygons.reserve(boundedReserve(in, count, kMinPolygonBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!polygons.emplace_back().readFrom(in, failure)) {
            clear();
            return namePolygon(failure, i);
        }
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
        in >> connector.pos.x;
        // Nothing read at all, or a failure before the end of the input.
        const bool isNone = in.fail();
        // The line holds x, the depth, then the height, where POINTS hold x, height, depth.
        in >> connector.pos.z >> connector.pos.y;
        if (isNone || (in.fail() && !in.eof())) {
            clear();
            return expectRecord(in, failure, "three numbers for connector ", i);
        }
        connectors.push_back(connector);
    }
    return true;
}

template <typename L>
bool APieModel<L>::read(std::istream& in)
{
    LoadReport report;
    const bool read = this->read(in, report);
    printReport(report);
    return read;
}

template <typename L>
bool APieModel<L>::read(std::istream& in, LoadReport& report, const LevelUse& useLevel)
{
    const std::streampos start = in.tellg();
    TextReadFailure failure;
    std::string tailWarning;
    const auto readAll = [this, &failure, &tailWarning, &useLevel](auto& tokens) {
        if (!readFrom(tokens, failure, useLevel))
            return false;
        tailWarning = unreadTailWarning(tokens);
        return true;
    };
    if (readThroughTokens(in, readAll)) {
        if (!tailWarning.empty())
            report.warn(std::move(tailWarning), version() == 2 ? "Pie2Model::read" : "Pie3Model::read");
        return true;
    }
    ReportMessage message = describeReadFailure(in, start, failure);
    return report.fail(std::move(message.text), version() == 2 ? "Pie2Model::read" : "Pie3Model::read", message.line);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readFrom(Input& in, TextReadFailure& failure, const LevelUse& useLevel)
{
    const std::streampos start = markPosition(in);
    clear();
    if (readHeaderFrom(in, failure) && readTexturesFrom(in, failure) && readLevelsFrom(in, failure, useLevel))
        return true;
    // The notes hold the input's positions; the message counts from where the read began.
    failure.at = failure.at >= 0 && start != std::streampos(-1) ? failure.at - std::streamoff(start) : -1;
    clear();
    rewind(in, start);
    return false;
}

template <typename L>
template <typename Input>
bool APieModel<L>::readHeaderFrom(Input& in, TextReadFailure& failure)
{
    std::string word;
    std::uint32_t ignoredVersion = 0;
    const std::streamoff first = offsetOf(in);
    in >> word;
    if (in.fail() || word != "PIE")
        return failure.expect(first, "PIE and a version number");
    in >> ignoredVersion;
    if (in.fail())
        return failure.expect(offsetOf(in), "a version number after PIE");
    const std::streamoff before = offsetOf(in);
    in >> word;
    if (in.fail() || word != "TYPE")
        return failure.expect(before, "TYPE");
    readHex(in, type);
    return !in.fail() || failure.expect(offsetOf(in), "hexadecimal flags after TYPE");
}

template <typename L>
template <typename Input>
bool APieModel<L>::readTexturesFrom(Input& in, TextReadFailure& failure)
{
    if (!readTextureDirectiveFrom(in, failure))
        return false;
    return version() < 3 || readNormalMapFrom(in, failure);
}

template <typename L>
template <typename Input>
bool APieModel<L>::readTextureDirectiveFrom(Input& in, TextReadFailure& failure)
{
    std::string word;
    std::uint32_t ignoredPage = 0;
    std::uint32_t ignoredWidth = 0;
    std::uint32_t ignoredHeight = 0;
    const std::streamoff before = offsetOf(in);
    in >> word;
    if (in.fail() || word != "TEXTURE")
        return failure.expect(before, "TEXTURE");
    in >> ignoredPage >> textureName >> ignoredWidth >> ignoredHeight;
    if (in.fail())
        return failure.expect(offsetOf(in), "a page number, a file name, a width and a height after TEXTURE");
    if (!isValidName(textureName)) {
        return failure.refuse(before, "the texture name '" + printableName(textureName)
                                          + "' holds a character outside A-Z, a-z, 0-9, '.', '_', '\\' and '-'");
    }
    textureName = bareTextureName(textureName);
    if (isFlagSet(PieFlagTCMask))
        tcMaskName = makeTCMaskName(textureName);
    return true;
}

template <typename L>
template <typename Input>
bool APieModel<L>::readNormalMapFrom(Input& in, TextReadFailure& failure)
{
    const std::streampos start = markPosition(in);
    std::string word;
    std::uint32_t ignoredPage = 0;
    in >> word >> ignoredPage >> normalMapName;
    // Running out of input here is a failure, not an absent directive: a file must have
    // more after its TEXTURE line than a LEVELS 0.
    if (in.fail()) {
        normalMapName.clear();
        const char* expected = word == "NORMALMAP" ? "a page number and a file name after NORMALMAP"
                               : word == "EVENT"   ? "an event number and a file name after EVENT"
                                                   : "levels after the TEXTURE line";
        return failure.expect(offsetOf(in), expected);
    }
    if (word == "NORMALMAP") {
        normalMapName = bareTextureName(normalMapName);
        return true;
    }
    normalMapName.clear();
    rewind(in, start);
    return true;
}

template <typename L>
template <typename Input>
bool APieModel<L>::readLevelsFrom(Input& in, TextReadFailure& failure, const LevelUse& useLevel)
{
    std::string word;
    std::streamoff before = offsetOf(in);
    in >> word;
    while (!in.fail() && word == "EVENT") {
        GameEvent event;
        in >> event.type >> event.fileName;
        if (in.fail())
            return failure.expect(offsetOf(in), "an event number and a file name after EVENT");
        events.push_back(std::move(event));
        before = offsetOf(in);
        in >> word;
    }
    if (in.fail() || word != "LEVELS")
        return failure.expect(before, version() < 3 ? "EVENT or LEVELS" : "NORMALMAP, EVENT or LEVELS");
    std::uint32_t count = 0;
    in >> count;
    if (in.fail())
        return failure.expect(offsetOf(in), "a number after LEVELS");
    if (count > kMaxModelMeshes) {
        return failure.refuse(before, "the file has " + std::to_string(count) + " levels, more than the "
                                          + std::to_string(kMaxModelMeshes) + " meshes a model may have");
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        L level;
        if (!level.readFrom(in, failure) || !readAnimationBlock(in, level, failure))
            return false;
        if (useLevel)
            useLevel(level);
        levels.push_back(std::move(level));
    }
    return true;
}

template <typename L>
template <typename Input>
std::string APieModel<L>::unreadTailWarning(Input& in) const
{
    const std::ios_base::iostate state = in.rdstate();
    const std::streampos end = markPosition(in);
    std::string word;
    in >> word;
    const bool hasMore = !in.fail();
    rewind(in, end);
    in.clear(state);
    if (!hasMore)
        return {};
    return "the file goes on after the " + std::to_string(levels.size()) + (levels.size() == 1 ? " level" : " levels")
           + " its LEVELS line declares, from '" + printableName(word.substr(0, 40)) + "' on, and that is not read";
}

template <typename L>
template <typename Input>
bool APieModel<L>::readAnimationBlock(Input& in, L& level, TextReadFailure& failure)
{
    const std::streampos start = markPosition(in);
    std::string word;
    in >> word;
    if (in.fail() || word != "ANIMOBJECT") {
        rewind(in, start);
        return true;
    }
    AnimationObject animation;
    std::uint32_t keyframeCount = 0;
    if (!(in >> animation.time >> animation.cycles >> keyframeCount))
        return failure.expect(offsetOf(in), "a time, a cycle count and a keyframe count after ANIMOBJECT");
    // Storage grows with what is read, never with the announced count.
    for (std::uint32_t k = 0; k < keyframeCount; ++k) {
        AnimationKeyframe keyframe{};
        for (float& field : keyframe) {
            if (!(in >> field))
                return failure.expect(offsetOf(in), "ten numbers for keyframe " + std::to_string(k + 1));
        }
        animation.keyframes.push_back(keyframe);
    }
    level.animation = std::move(animation);
    return true;
}

template void PiePolygon<UV<unsigned short>, unsigned short, 16u>::clear();
template void PiePolygon<Pie3UV, float, 3u>::clear();

template bool APieModel<Pie2Level>::read(std::istream&);
template bool APieModel<Pie3Level>::read(std::istream&);
template bool APieModel<Pie2Level>::readFrom(std::istream&, TextReadFailure&, const LevelUse&);
template bool APieModel<Pie3Level>::readFrom(std::istream&, TextReadFailure&, const LevelUse&);
template std::string APieModel<Pie2Level>::unreadTailWarning(std::istream&) const;
template std::string APieModel<Pie3Level>::unreadTailWarning(std::istream&) const;
// The readers read() hands the text to, for reading through a window of another size.
template bool APieModel<Pie2Level>::readFrom(BasicTokenReader<StreamWindow>&, TextReadFailure&, const LevelUse&);
template bool APieModel<Pie3Level>::readFrom(BasicTokenReader<StreamWindow>&, TextReadFailure&, const LevelUse&);
template bool APieModel<Pie2Level>::readFrom(StreamTokenReader&, TextReadFailure&, const LevelUse&);
template bool APieModel<Pie3Level>::readFrom(StreamTokenReader&, TextReadFailure&, const LevelUse&);
template std::string APieModel<Pie2Level>::unreadTailWarning(BasicTokenReader<StreamWindow>&) const;
template std::string APieModel<Pie3Level>::unreadTailWarning(BasicTokenReader<StreamWindow>&) const;
template std::string APieModel<Pie2Level>::unreadTailWarning(StreamTokenReader&) const;
template std::string APieModel<Pie3Level>::unreadTailWarning(StreamTokenReader&) const;
