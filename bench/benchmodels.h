#pragma once

// Generated models of the shapes real KX models and exports have, for the benchmarks and for
// the inputs of scripts/bench-vs-assimp.sh.

#include "kxm.h"
#include "mesh.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace benchmodels {

// A sheet of columns x rows vertices, moved by (dx, 0, dz), each vertex with its own texture
// coordinate, two triangles per square; heights and positions a little off the grid so that
// numbers take their full six digits, as exported terrain does.
struct Sheet {
    int columns;
    int rows;
    float dx;
    float dz;
    std::uint32_t seed;
};

// A repeatable offset in [-0.2, 0.2] for a vertex of a sheet, so that the parts of a sheet
// agree where they meet.
inline float jitterAt(const Sheet& sheet, int x, int y, int component)
{
    std::uint32_t h = sheet.seed * 0x9e3779b1u ^ static_cast<std::uint32_t>(x) * 0x85ebca6bu
                      ^ static_cast<std::uint32_t>(y) * 0xc2b2ae35u ^ static_cast<std::uint32_t>(component);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return (static_cast<float>(h % 4001u) - 2000.0f) * 1e-4f;
}

// The rows firstRow .. lastRow of the sheet as one mesh.
inline Mesh sheetMesh(const std::string& name, const Sheet& sheet, int firstRow, int lastRow)
{
    Mesh mesh;
    mesh.setName(name);
    Mesh::TextureArray uvs;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < sheet.columns; ++x) {
            mesh.addVertex({sheet.dx + x * 0.5f + jitterAt(sheet, x, y, 0), 3.0f * jitterAt(sheet, x, y, 1),
                            sheet.dz + y * 0.5f + jitterAt(sheet, x, y, 2)});
            uvs.push_back({static_cast<float>(x) / static_cast<float>(sheet.columns - 1),
                           static_cast<float>(y) / static_cast<float>(sheet.rows - 1)});
        }
    }
    mesh.addTextureArray(uvs);
    for (int y = 0; y < lastRow - firstRow; ++y) {
        for (int x = 0; x + 1 < sheet.columns; ++x) {
            const auto corner = static_cast<std::uint16_t>(y * sheet.columns + x);
            const auto right = static_cast<std::uint16_t>(corner + 1);
            const auto below = static_cast<std::uint16_t>(corner + sheet.columns);
            mesh.addTriangle({corner, right, below});
            mesh.addTriangle({right, static_cast<std::uint16_t>(below + 1), below});
        }
    }
    mesh.updateBounds();
    return mesh;
}

inline Mesh sheetMesh(const std::string& name, const Sheet& sheet)
{
    return sheetMesh(name, sheet, 0, sheet.rows - 1);
}

// A 256 x 256 sheet, 65,536 positions and 130,050 triangles, as two objects that meet at row
// 128 (a 3DS mesh holds at most 65,535 triangles).
inline KXM gridModel()
{
    const Sheet sheet{256, 256, 0.0f, 0.0f, 11};
    KXM model;
    model.setTexture(TexDiffuse, "terrain.png");
    model.addMesh(sheetMesh("north", sheet, 0, 128));
    model.addMesh(sheetMesh("south", sheet, 128, 255));
    return model;
}

// The same sheet as one object, more than a 3DS mesh holds.
inline KXM wholeGridModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "terrain.png");
    model.addMesh(sheetMesh("grid", Sheet{256, 256, 0.0f, 0.0f, 11}));
    return model;
}

// count objects of 60 x 60 vertices side by side, 8 to a row: for 40, 144,000 vertices and
// 278,480 triangles; for 160, a 68 MB OBJ file of 1.1 million triangles.
inline KXM objectsModel(int count = 40)
{
    KXM model;
    model.setTexture(TexDiffuse, "objects.png");
    for (int i = 0; i < count; ++i) {
        const Sheet sheet{60, 60, 40.0f * static_cast<float>(i % 8), 40.0f * static_cast<float>(i / 8),
                          static_cast<std::uint32_t>(i)};
        model.addMesh(sheetMesh("object" + std::to_string(i), sheet));
    }
    return model;
}

// A PIE 3 file of one level with 30,000 points and 59,000 triangles: a 200 x 150 sheet,
// its points a little off the grid, each with one texture coordinate as real models mostly
// have (so corners that share a point become one vertex).
inline std::string pie3Text()
{
    constexpr int kColumns = 200;
    constexpr int kRows = 150;
    constexpr int kTriangles = 59000;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    std::ostringstream out;
    out << "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS " << kColumns * kRows << '\n';
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            out << '\t' << column + jitter(random) << ' ' << jitter(random) * 10 << ' ' << row + jitter(random) << '\n';
    }
    out << "POLYGONS " << kTriangles << '\n';
    int written = 0;
    for (int row = 0; row + 1 < kRows && written < kTriangles; ++row) {
        for (int column = 0; column + 1 < kColumns && written < kTriangles; ++column) {
            const int corners[2][3][2] = {{{row, column}, {row, column + 1}, {row + 1, column}},
                                          {{row, column + 1}, {row + 1, column + 1}, {row + 1, column}}};
            for (int t = 0; t < 2 && written < kTriangles; ++t, ++written) {
                out << "\t200 3";
                for (const auto& c : corners[t])
                    out << ' ' << c[0] * kColumns + c[1];
                for (const auto& c : corners[t])
                    out << ' ' << c[1] / float(kColumns) << ' ' << c[0] / float(kRows);
                out << '\n';
            }
        }
    }
    return out.str();
}

// A PIE 3 file of one level of 21,000 triangles over the corners of a 4 x 4 sheet, each
// corner with its own texture coordinate (1.4 MB): the points are shared by thousands of
// texture coordinates each, so every corner is a vertex of its own.
inline std::string sharedPointsPie3Text()
{
    constexpr int kSide = 4;
    constexpr int kTriangles = 21000;
    // 251 x 251 coordinates on a 1/250 grid, far apart for any merge tolerance.
    constexpr int kCoordinateSide = 251;
    std::ostringstream out;
    out << "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS " << kSide * kSide << '\n';
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column)
            out << '\t' << column * 32 << ' ' << (row + column) % 3 * 8 << ' ' << row * 32 << '\n';
    }
    out << "POLYGONS " << kTriangles << '\n';
    int corner = 0;
    for (int t = 0; t < kTriangles; ++t) {
        const int square = t / 2 % ((kSide - 1) * (kSide - 1));
        const int first = square / (kSide - 1) * kSide + square % (kSide - 1);
        const int points[2][3] = {{first, first + 1, first + kSide}, {first + 1, first + kSide + 1, first + kSide}};
        out << "\t200 3";
        for (const int point : points[t % 2])
            out << ' ' << point;
        for (int i = 0; i < 3; ++i, ++corner)
            out << ' ' << static_cast<float>(corner % kCoordinateSide) / (kCoordinateSide - 1) << ' '
                << static_cast<float>(corner / kCoordinateSide) / (kCoordinateSide - 1);
        out << '\n';
    }
    return out.str();
}

// A PIE 2 file of three levels of 4,096 points with textured quads in pixel coordinates,
// every fourth one animated (4 frames), and an ANIMOBJECT block of 20 frames after each level.
inline std::string pie2Text()
{
    constexpr int kSide = 64;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> height(-40, 40);
    std::ostringstream out;
    out << "PIE 2\nTYPE 200\nTEXTURE 0 page-12.png 256 256\nLEVELS 3\n";
    for (int level = 1; level <= 3; ++level) {
        out << "LEVEL " << level << "\nPOINTS " << kSide * kSide << '\n';
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                out << '\t' << x * 16 - 512 << ' ' << height(random) << ' ' << y * 16 - 512 << '\n';
        }
        out << "POLYGONS " << (kSide - 1) * (kSide - 1) << '\n';
        for (int y = 0; y + 1 < kSide; ++y) {
            for (int x = 0; x + 1 < kSide; ++x) {
                const int corner = y * kSide + x;
                const bool animated = (x + y) % 4 == 0;
                out << '\t' << (animated ? "4200" : "200") << " 4 " << corner << ' ' << corner + 1 << ' '
                    << corner + kSide + 1 << ' ' << corner + kSide;
                if (animated)
                    out << " 4 1 16 16";
                const int u = (x * 4) % 240;
                const int v = (y * 4) % 240;
                out << ' ' << u << ' ' << v << ' ' << u + 16 << ' ' << v << ' ' << u + 16 << ' ' << v + 16 << ' '
                    << u << ' ' << v + 16 << '\n';
            }
        }
        out << "CONNECTORS 2\n\t0 0 40\n\t12 -8 30\n";
        out << "ANIMOBJECT 100 0 20\n";
        for (int frame = 0; frame < 20; ++frame)
            out << '\t' << frame << " 0 " << frame * 2 << " 0 0 " << frame * 18 << " 0 1000 1000 1000\n";
    }
    return out.str();
}

} // namespace benchmodels
