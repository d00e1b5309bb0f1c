// PIE conversion and reading speed.

#include "benchmodels.h"
#include "modelbytes.h"
#include "modelformats.h"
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

// A PIE 3 file of levels of many points: the points one a line ended by a line feed (0), by a
// carriage return alone as old Mac files have it (1), or all of a level's points on one line
// (2). The reader's time per byte must not grow with the length of a line.
std::string pieOfLineEnds(int layout)
{
    constexpr int kLevels = 10;
    constexpr int kPoints = 6000;
    const char* const lineEnd = layout == 1 ? "\r" : "\n";
    const char* const pointEnd = layout == 2 ? " " : lineEnd;
    std::string text = std::string("PIE 3") + lineEnd + "TYPE 200" + lineEnd + "TEXTURE 0 page-1.png 0 0" + lineEnd
                       + "LEVELS " + std::to_string(kLevels) + lineEnd;
    for (int level = 1; level <= kLevels; ++level) {
        text += "LEVEL " + std::to_string(level) + lineEnd + "POINTS " + std::to_string(kPoints) + lineEnd;
        for (int p = 0; p < kPoints; ++p)
            text += "\t" + std::to_string(p % 97) + " " + std::to_string(p / 97) + " " + std::to_string(level) + pointEnd;
        if (layout == 2)
            text += lineEnd;
        text += std::string("POLYGONS 1") + lineEnd + "\t200 3 0 1 2 0 0 1 0 0 1" + lineEnd;
    }
    return text;
}

void BM_ReadPie3LineEnds(benchmark::State& state)
{
    const std::string text = pieOfLineEnds(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        Pie3Model pie;
        if (!pie.read(in) || pie.levels.size() != 10) {
            state.SkipWithError("the generated file does not read");
            break;
        }
        benchmark::DoNotOptimize(pie);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetLabel(state.range(0) == 0 ? "LF" : state.range(0) == 1 ? "CR alone" : "one line per level");
}
BENCHMARK(BM_ReadPie3LineEnds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The generated file in the layout of a file ORVA did not write: CR LF line ends and tabs
// between the numbers, so that every record keeps a pattern of its own white space.
std::string pie3TextOfAnotherLayout()
{
    std::string text;
    for (const char c : benchmodels::pie3Text()) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c == ' ' ? '\t' : c;
    }
    return text;
}

bool readKeepingLayout(const std::string& text, KXM& model)
{
    std::istringstream in(text);
    ReadInput input{in, {}, {}, nullptr};
    input.keepLayout = true;
    LoadReport report;
    return readModel(ModelFileType::Pie, input, model, report) && model.fileLayout();
}

// The read of a file with its layout: the model as without it, then the file once more.
void BM_ReadPie3KeepingLayout(benchmark::State& state)
{
    const std::string text = state.range(0) ? pie3TextOfAnotherLayout() : benchmodels::pie3Text();
    for (auto _ : state) {
        KXM model;
        if (!readKeepingLayout(text, model)) {
            state.SkipWithError("the layout was not kept");
            break;
        }
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadPie3KeepingLayout)->ArgName("otherLayout")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The save of that model in its layout, after a move of every point.
void BM_SavePie3InLayout(benchmark::State& state)
{
    const std::string text = state.range(0) ? pie3TextOfAnotherLayout() : benchmodels::pie3Text();
    KXM model;
    if (!readKeepingLayout(text, model)) {
        state.SkipWithError("the layout was not kept");
        return;
    }
    model.scale(2.0f, 2.0f, 2.0f, -1);
    SaveOptions options;
    options.keepLayout = true;
    for (auto _ : state) {
        SaveReport report;
        const ModelWriter writer = modelFormat(ModelFileType::Pie).prepareWriter(model, {}, options, report);
        std::ostringstream out;
        if (!writer || !writer(out, report)) {
            state.SkipWithError("the save failed");
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SavePie3InLayout)->ArgName("otherLayout")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
