#pragma once

#include "gamedata.h"
#include "geometry.h"
#include "text/readfailure.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// PIE, the game's own text model format, held in its own terms: a model of levels, each level
// a list of points, polygons and connectors. Version 2 has integer positions, texture
// coordinates in pixels of a 256 x 256 page and polygons of up to 16 corners; version 3 has
// float positions, coordinates in 0..1 and triangles only. Everything here is a plain value.
// Beside the geometry a model keeps what the game reads from it: the TYPE bits, the EVENT
// lines, each level's ANIMOBJECT block and each polygon's texture animation.
//
// Reading uses formatted stream extraction, so any white space separates tokens. The readers
// check neither corner indices against the points nor frame counts: pieLevelProblem
// (piecheck.h) does that before a level is converted.

constexpr std::uint32_t PieFlagTextured = 0x200;
constexpr std::uint32_t PieFlagTexAnim = 0x4000;
constexpr std::uint32_t PieFlagTCMask = 0x10000;

struct Pie3Vertex {
    Pie3Vertex() = default;
    Pie3Vertex(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit Pie3Vertex(const Vertex<int>& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
    {
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Pie3UV {
    Pie3UV() = default;
    Pie3UV(float u_, float v_) : u(u_), v(v_) {}
    // Pixels of a 256 x 256 page become 0..1.
    explicit Pie3UV(const UV<unsigned short>& uv) : u(uv.u * 0.00390625f), v(uv.v * 0.00390625f) {}

    float u = 0.0f;
    float v = 0.0f;
};

// One polygon of up to N corners. indices[i] and uvs[i] are meaningful for i < vertexCount.
// frames is 1 for a polygon read without animation data; playbackRate is kept, never used.
template <typename UVType, typename T, unsigned N>
class PiePolygon {
public:
    PiePolygon() = default;
    PiePolygon(const PiePolygon&) = default;
    PiePolygon& operator=(const PiePolygon&) = default;
    virtual ~PiePolygon() = default;

    // One polygon record, from any input with std::istream's extraction interface: the stream
    // itself (the reference), a StreamTokenReader over it or a token reader over its text in
    // memory (what the model's read() uses on a seekable stream). A polygon cut short by the
    // end of the input is accepted with its unread fields zero; any other failure leaves the
    // polygon cleared, and failure says what was being read ("3 corner indices") where reading
    // stopped.
    template <typename Input>
    bool readFrom(Input& in, TextReadFailure& failure);
    void clear();

    std::uint16_t vertexCount = 0;
    std::int16_t indices[N] = {};
    UVType uvs[N] = {};
    std::uint32_t flags = 0;
    std::uint32_t frames = 0;
    std::uint32_t playbackRate = 0;
    T frameWidth = 0;
    T frameHeight = 0;
};

class Pie2Polygon : public PiePolygon<UV<unsigned short>, unsigned short, 16u> {
};

class Pie3Polygon : public PiePolygon<Pie3UV, float, 3u> {
public:
    Pie3Polygon() { vertexCount = 3; }

    // The coordinate of corner (0..2) in animation frame `frame`: frames lie side by side,
    // row by row, frameWidth x frameHeight each. A frameWidth above 1 (no whole frame fits
    // in a row) counts as one frame per row.
    Pie3UV uvAt(unsigned corner, unsigned frame) const;
};

// A connector's position is in the frame of the points (x, height, depth); its line in a
// file holds x, the depth, then the height, and only the reader and the writer know that.
template <typename V>
class PieConnector {
public:
    PieConnector() = default;
    PieConnector(const PieConnector&) = default;
    PieConnector& operator=(const PieConnector&) = default;
    virtual ~PieConnector() = default;

    V pos{};
};

class Pie3Connector : public PieConnector<Pie3Vertex> {
public:
    Pie3Connector() = default;
    explicit Pie3Connector(const Pie3Vertex& position) { pos = position; }
    explicit Pie3Connector(const PieConnector<Vertex<int>>& source) { pos = Pie3Vertex(source.pos); }
};

// One level of detail. A failed read leaves the level empty.
template <typename V, typename P, typename C>
class APieLevel {
public:
    APieLevel() = default;
    APieLevel(const APieLevel&) = default;
    APieLevel& operator=(const APieLevel&) = default;
    // Moves, so that a growing list of levels and a model handed on move them, not copy.
    APieLevel(APieLevel&&) noexcept = default;
    APieLevel& operator=(APieLevel&&) noexcept = default;
    virtual ~APieLevel() = default;

    // The LEVEL record up to its connectors, as PiePolygon::readFrom reads; the ANIMOBJECT
    // block after it is the model's to read.
    template <typename Input>
    bool readFrom(Input& in, TextReadFailure& failure);
    // The level's lines after "LEVEL n", its ANIMOBJECT block included.
    virtual void write(std::ostream& out) const;
    void clear()
    {
        points.clear();
        polygons.clear();
        connectors.clear();
        animation.reset();
    }

    std::vector<V> points;
    std::vector<P> polygons;
    std::vector<C> connectors;
    // The ANIMOBJECT block that followed the level in the file.
    std::optional<AnimationObject> animation;
};

// Version-2 points are whole numbers as a rule, but the game also loads decimal ones, so they
// are held as floats: a whole number reads to the float it always became in the upgrade.
class Pie2Level : public APieLevel<Pie3Vertex, Pie2Polygon, PieConnector<Vertex<int>>> {
};

class Pie3Level : public APieLevel<Pie3Vertex, Pie3Polygon, Pie3Connector> {
public:
    Pie3Level() = default;
    // The upgrade of one level, as Pie3Model(const Pie2Model&) makes it.
    explicit Pie3Level(const Pie2Level& source);
};

// One PIE model. tcMaskName is never stored in a file: it is derived from textureName when
// TYPE carries PieFlagTCMask, and written back as that bit.
//
// read() replaces the model. On failure the model is empty, the stream's error state is
// cleared, the stream stands where the read began, and one line on the standard error stream
// says where and why: "Pie3Model::read - line 8: expected three numbers for point 2, found 'x'"
// (the report form holds the same without the "Pie3Model::read - ").
// EVENT lines stand between the texture lines and LEVELS; they are kept in file order.
template <typename L>
class APieModel {
public:
    APieModel() = default;
    APieModel(const APieModel&) = default;
    APieModel& operator=(const APieModel&) = default;
    APieModel(APieModel&&) noexcept = default;
    APieModel& operator=(APieModel&&) noexcept = default;
    virtual ~APieModel() = default;

    // Handed each level as soon as it and its ANIMOBJECT block are read, in file order: what
    // it takes from the level is not kept in levels, so that a large model need not be held
    // whole. A later failure of the read still fails it.
    using LevelUse = std::function<void(L& level)>;

    virtual unsigned version() const = 0;
    virtual bool read(std::istream& in);
    // The same with the message in report instead of on the stream.
    bool read(std::istream& in, LoadReport& report, const LevelUse& useLevel = {});
    // As PiePolygon::readFrom; the failure's place counts from where the read began.
    template <typename Input>
    bool readFrom(Input& in, TextReadFailure& failure, const LevelUse& useLevel = {});
    // The levels the LEVELS line declares are the model; what follows them is not read, but
    // named, so that a file cut together from two is not taken for whole. After readFrom: the
    // one warning that names it, or an empty text; the input stays where it was.
    template <typename Input>
    std::string unreadTailWarning(Input& in) const;
    virtual void write(std::ostream& out) const;
    // The TYPE to write: every bit read, but textured exactly when there is a texture name
    // and masked exactly when there is a mask name.
    virtual unsigned getType() const
    {
        return (type & ~(PieFlagTextured | PieFlagTCMask)) | (textureName.empty() ? 0u : PieFlagTextured)
               | (tcMaskName.empty() ? 0u : PieFlagTCMask);
    }
    virtual bool isFlagSet(std::uint32_t mask) const { return (type & mask) != 0; }
    virtual unsigned textureHeight() const = 0;
    virtual unsigned textureWidth() const = 0;

    void clear()
    {
        textureName.clear();
        normalMapName.clear();
        tcMaskName.clear();
        levels.clear();
        events.clear();
        type = 0;
    }

    std::string textureName;
    std::string normalMapName;
    std::string tcMaskName;
    std::vector<L> levels;
    std::uint32_t type = 0;
    std::vector<GameEvent> events;

private:
    template <typename Input>
    bool readHeaderFrom(Input& in, TextReadFailure& failure);
    // TEXTURE, and for version 3 an optional NORMALMAP after it.
    template <typename Input>
    bool readTexturesFrom(Input& in, TextReadFailure& failure);
    template <typename Input>
    bool readTextureDirectiveFrom(Input& in, TextReadFailure& failure);
    template <typename Input>
    bool readNormalMapFrom(Input& in, TextReadFailure& failure);
    template <typename Input>
    bool readLevelsFrom(Input& in, TextReadFailure& failure, const LevelUse& useLevel);
    // Reads an ANIMOBJECT block into level if one comes next; false only for a malformed one.
    template <typename Input>
    bool readAnimationBlock(Input& in, L& level, TextReadFailure& failure);
};

class Pie3Model;

class Pie2Model : public APieModel<Pie2Level> {
public:
    Pie2Model() = default;
    // The downgrade: triangles stay triangles; texture coordinates and frame sizes become the
    // nearest whole pixels of the 256 x 256 page (within 0..65535), connector positions the
    // nearest whole numbers, and so do points unless keepDecimalPoints (for a model read from
    // version 2, whose decimal points ORVA and the game read). The normal map has no place
    // in version 2; the game data is carried over.
    Pie2Model(const Pie3Model& source, bool keepDecimalPoints);

    unsigned version() const override { return 2; }
    unsigned textureHeight() const override { return 256; }
    unsigned textureWidth() const override { return 256; }
};

class Pie3Model : public APieModel<Pie3Level> {
public:
    Pie3Model() = default;
    // The upgrade: polygons become fans of triangles around their first corner (polygons
    // of fewer than 3 corners are dropped), pixel coordinates and frame sizes are divided
    // by 256, connector positions become floats; the game data is carried over.
    explicit Pie3Model(const Pie2Model& source);

    unsigned version() const override { return 3; }
    unsigned textureHeight() const override { return 0; }
    unsigned textureWidth() const override { return 0; }
};

// The version number after "PIE" at the stream's position, the stream rewound to that
// position; -1 (the stream left where reading stopped) when the text does not start with
// "PIE" and a number followed by more input.
int pieVersion(std::istream& in);

// "page-<digits>" of the name, "_tcmask" and the name's extension (page-7-desert.png gives
// page-7_tcmask.png); empty when the name has no such match or no full stop.
std::string makeTCMaskName(const std::string& textureName);
