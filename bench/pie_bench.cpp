// PIE conversion and reading speed.

#include "kxm.h"
#include "mesh.h"
#include "piemodel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

namespace {

// A 256 x 256 grid of vertices, each with its own texture coordinate, and two triangles per
// square: 65,536 vertices and 130,050 triangles.
Mesh gridMesh()
{
    constexpr int kSide = 256;
    Mesh mesh;
    Mesh::TextureArray uvs;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            mesh.addVertex({x * 0.5f, 0.25f * ((x * y) % 7), y * 0.5f});
            uvs.push_back({x / 255.0f, y / 255.0f});
        }
    }
    mesh.addTextureArray(uvs);
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            const auto corner = static_cast<std::uint16_t>(y * kSide + x);
            mesh.addTriangle({corner, static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(corner + kSide)});
            mesh.addTriangle({static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(corner + kSide + 1),
                              static_cast<std::uint16_t>(corner + kSide)});
        }
    }
    mesh.updateBounds();
    return mesh;
}

// A PIE 3 file of one level with 30,000 points and 59,000 triangles: a 200 x 150 sheet,
// its points a little off the grid, each with one texture coordinate as real models mostly
// have (so corners that share a point become one vertex).
std::string pie3Text()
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
    auto corner = [&out](int row, int column) {
        out << ' ' << row * kColumns + column;
    };
    auto uv = [&out](int row, int column) {
        out << ' ' << column / float(kColumns) << ' ' << row / float(kRows);
    };
    out << "POLYGONS " << kTriangles << '\n';
    int written = 0;
    for (int row = 0; row + 1 < kRows && written < kTriangles; ++row) {
        for (int column = 0; column + 1 < kColumns && written < kTriangles; ++column) {
            const int corners[2][3][2] = {{{row, column}, {row, column + 1}, {row + 1, column}},
                                          {{row, column + 1}, {row + 1, column + 1}, {row + 1, column}}};
            for (int t = 0; t < 2 && written < kTriangles; ++t, ++written) {
                out << "\t200 3";
                for (const auto& c : corners[t])
                    corner(c[0], c[1]);
                for (const auto& c : corners[t])
                    uv(c[0], c[1]);
                out << '\n';
            }
        }
    }
    return out.str();
}

void BM_MeshToPie3Level(benchmark::State& state)
{
    const Mesh mesh = gridMesh();
    for (auto _ : state) {
        Pie3Level level = mesh.toPie3Level();
        benchmark::DoNotOptimize(level);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertexCount()));
}
BENCHMARK(BM_MeshToPie3Level)->Unit(benchmark::kMillisecond);

void BM_ReadPie3(benchmark::State& state)
{
    const std::string text = pie3Text();
    for (auto _ : state) {
        std::istringstream in(text);
        Pie3Model pie;
        benchmark::DoNotOptimize(pie.read(in));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadPie3)->Unit(benchmark::kMillisecond);

void BM_ReadAndConvertPie3(benchmark::State& state)
{
    const std::string text = pie3Text();
    for (auto _ : state) {
        std::istringstream in(text);
        Pie3Model pie;
        if (!pie.read(in)) {
            state.SkipWithError("the generated file does not read");
            break;
        }
        KXM model(pie);
        if (model.getMesh(0).vertexCount() > 30000) {
            state.SkipWithError("the corners that share a point were not merged");
            break;
        }
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndConvertPie3)->Unit(benchmark::kMillisecond);

} // namespace
