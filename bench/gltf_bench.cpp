// Reading and writing speed of glTF, text with a data: URI and binary, in bytes of file per
// second, on the generated models of benchmodels.h.

#include "benchmodels.h"
#include "gltf/gltfreader.h"
#include "gltf/gltfwriter.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Neither the result of writeGltf nor its problem text is passed on; a file that cannot be read
// back comes to light at the check in readingGltf.
std::string gltfFile(const KXM& model, bool binary)
{
    std::ostringstream out;
    std::string problem;
    writeGltf(model, binary, {}, out, problem);
    return out.str();
}

void readingGltf(benchmark::State& state, bool binary)
{
    const std::string file = gltfFile(benchmodels::gridModel(), binary);
    for (auto _ : state) {
        std::istringstream in(file);
        KXM model;
        LoadReport report;
        if (!readGltf(in, model, report)) {
            state.SkipWithError("the written file does not read");
            break;
        }
        benchmark::DoNotOptimize(model);
    }
    // The two forms differ in size for the same model: base64 in a data: URI spends 4 characters
    // on 3 bytes. Compare the times of the text and binary runs rather than their bytes per
    // second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void writingGltf(benchmark::State& state, bool binary)
{
    const KXM model = benchmodels::gridModel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        std::string problem;
        if (!writeGltf(model, binary, {}, out, problem)) {
            // The library keeps its own copy of the message, so problem may go out of scope at the
            // break.
            state.SkipWithError(problem.c_str());
            break;
        }
        bytes = static_cast<std::size_t>(out.tellp());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_ReadGlbGrid(benchmark::State& state)
{
    readingGltf(state, true);
}
// Without UseRealTime, these four benchmarks are rated by the main thread's CPU time, unlike those
// of formats_bench.cpp, so the speeds of the two are not directly comparable.
BENCHMARK(BM_ReadGlbGrid)->Unit(benchmark::kMillisecond);

void BM_ReadGltfGrid(benchmark::State& state)
{
    readingGltf(state, false);
}
BENCHMARK(BM_ReadGltfGrid)->Unit(benchmark::kMillisecond);

void BM_WriteGlbGrid(benchmark::State& state)
{
    writingGltf(state, true);
}
BENCHMARK(BM_WriteGlbGrid)->Unit(benchmark::kMillisecond);

void BM_WriteGltfGrid(benchmark::State& state)
{
    writingGltf(state, false);
}
BENCHMARK(BM_WriteGltfGrid)->Unit(benchmark::kMillisecond);

} // namespace
