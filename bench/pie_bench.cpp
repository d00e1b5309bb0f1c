// PIE conversion and reading speed.

#include "benchmodels.h"
#include "pie/piemodel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

namespace {

void BM_MeshToPie3Level(benchmark::State& state)
{
    // The largest sheet that 16-bit triangle indices can address: the last vertex is 255 * 256 +
    // 255 = 65,535. One more row would make the indices in sheetMesh wrap around.
    const Mesh mesh = benchmodels::sheetMesh("grid", {256, 256, 0.0f, 0.0f, 1});
    for (auto _ : state) {
        Pie3Level level = mesh.toPie3Level();
        benchmark::DoNotOptimize(level);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertexCount()));
}
BENCHMARK(BM_MeshToPie3Level)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing alone, into a Pie3Model. BM_ReadAndConvertPie3 reads the same text and adds the
// conversion, so the difference between the two is roughly the cost of building the KXM.
void BM_ReadPie3(benchmark::State& state)
{
    const std::string text = benchmodels::pie3Text();
    for (auto _ : state) {
        std::istringstream in(text);
        Pie3Model pie;
        benchmark::DoNotOptimize(pie.read(in));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadPie3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAndConvertPie3(benchmark::State& state)
{
    const std::string text = benchmodels::pie3Text();
    for (auto _ : state) {
        std::istringstream in(text);
        Pie3Model pie;
        if (!pie.read(in)) {
            state.SkipWithError("the generated file does not read");
            break;
        }
        KXM model(pie);
        // The 59,000 triangles have 177,000 corners, but each point comes with a single texture
        // coordinate, so a working merge leaves at most 30,000 vertices. A larger count means that
        // the run measured a different job.
        if (model.getMesh(0).vertexCount() > 30000) {
            state.SkipWithError("the corners that share a point were not merged");
            break;
        }
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndConvertPie3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The merge where each point is shared by thousands of texture coordinates: the search per
// corner must not grow with the coordinates its point already has.
void BM_ConvertSharedPointsPie3(benchmark::State& state)
{
    std::istringstream in(benchmodels::sharedPointsPie3Text());
    Pie3Model pie;
    if (!pie.read(in)) {
        state.SkipWithError("the generated file does not read");
        return;
    }
    for (auto _ : state) {
        KXM model(pie);
        // Here no corner may merge: 21,000 triangles have 63,000 corners, and the 251 x 251 grid
        // offers 63,001 different texture coordinates. Fewer vertices would mean that distinct
        // corners were joined.
        if (model.getMesh(0).vertexCount() != 3 * pie.levels[0].polygons.size()) {
            state.SkipWithError("corners with distinct texture coordinates were merged");
            break;
        }
        benchmark::DoNotOptimize(model);
    }
    // The rate is in triangles per second, because the text is parsed once before the loop and its
    // size says nothing about the conversion.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pie.levels[0].polygons.size()));
}
BENCHMARK(BM_ConvertSharedPointsPie3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
