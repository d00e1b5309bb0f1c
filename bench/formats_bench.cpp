// Reading (text to model, conversions included) and writing speed of the text formats, in
// bytes of file text per second, on the generated models of benchmodels.h. Speeds are of wall
// time: the OBJ reader parses on a second thread.

#include "benchmodels.h"
#include "pie/pieload.h"
#include "pie/piemodel.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// Used to make the input of the reading benchmarks, so a read is measured on text that this
// library's own writer produced.
std::string objText(const KXM& model)
{
    std::ostringstream out;
    model.exportToOBJ(out);
    return out.str();
}

std::string kxmText(const KXM& model)
{
    std::ostringstream out;
    model.write(out);
    return out.str();
}

// Each pass wraps the same text in a new stream and reads it into an empty model, so nothing
// carries over from the pass before. Filling the stream and destroying the model fall inside the
// timed loop too. The first read that fails ends the benchmark with an error instead of a speed.
template <typename Read>
void benchmarkReading(benchmark::State& state, const std::string& text, Read read)
{
    for (auto _ : state) {
        std::istringstream in(text);
        KXM model;
        if (!read(in, model)) {
            state.SkipWithError("the generated text does not read");
            break;
        }
        // Makes the compiler treat the model as used; without it, work whose result nobody looks
        // at could be optimised away.
        benchmark::DoNotOptimize(model);
    }
    // Bytes over all passes: 10 passes over a text of 2,000,000 bytes count as 20,000,000, which
    // the library divides by the measured time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The size of the output is known only after a write, so it is taken inside the loop and
// multiplied by the passes at the end. This counts on each pass writing the same number of bytes,
// as only the last size is kept.
template <typename Write>
void benchmarkWriting(benchmark::State& state, Write write)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        write(out);
        // The write position at the end stands for the size, which spares the copy of the whole
        // text that out.str() would add to the measured time.
        bytes = static_cast<std::size_t>(out.tellp());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

bool readObj(std::istream& in, KXM& model)
{
    return model.importFromOBJ(in);
}

bool readKxm(std::istream& in, KXM& model)
{
    return model.read(in);
}

// Goes through loadPieModel, so parsing and the conversion to a KXM are both in the measured time.
// The report is dropped; only success or failure counts here.
bool readPie(std::istream& in, KXM& model)
{
    LoadReport report;
    return loadPieModel(in, model, report);
}

void BM_ReadObjGrid(benchmark::State& state)
{
    // The text is made while the arguments are evaluated, before the timed loop starts.
    benchmarkReading(state, objText(benchmodels::gridModel()), readObj);
}
// By default the library goes by the CPU time of the main thread, which would leave out the
// parsing done on the second thread; UseRealTime makes both the time and the bytes per second
// follow the wall clock.
BENCHMARK(BM_ReadObjGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadObjObjects(benchmark::State& state)
{
    benchmarkReading(state, objText(benchmodels::objectsModel()), readObj);
}
BENCHMARK(BM_ReadObjObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteObjGrid(benchmark::State& state)
{
    // Built ahead of the loop and captured by reference, so neither the generation nor a copy of
    // the model is timed.
    const KXM model = benchmodels::gridModel();
    benchmarkWriting(state, [&model](std::ostream& out) { model.exportToOBJ(out); });
}
BENCHMARK(BM_WriteObjGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteObjObjects(benchmark::State& state)
{
    const KXM model = benchmodels::objectsModel();
    benchmarkWriting(state, [&model](std::ostream& out) { model.exportToOBJ(out); });
}
BENCHMARK(BM_WriteObjObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadKxmGrid(benchmark::State& state)
{
    benchmarkReading(state, kxmText(benchmodels::gridModel()), readKxm);
}
BENCHMARK(BM_ReadKxmGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteKxmGrid(benchmark::State& state)
{
    const KXM model = benchmodels::gridModel();
    benchmarkWriting(state, [&model](std::ostream& out) { model.write(out); });
}
BENCHMARK(BM_WriteKxmGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPie2Animated(benchmark::State& state)
{
    const std::string text = benchmodels::pie2Text();
    std::istringstream in(text);
    KXM model;
    // A trial read before timing, since readPie could succeed and still leave the animation out,
    // and the speed would then be that of less work. meshCount is tested before getMesh(0) so that
    // an empty model is never indexed.
    if (!readPie(in, model) || model.meshCount() == 0 || !model.getMesh(0).gameData().animation) {
        state.SkipWithError("the generated PIE 2 text does not read with its animation");
        return;
    }
    benchmarkReading(state, text, readPie);
}
BENCHMARK(BM_ReadPie2Animated)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePie2Animated(benchmark::State& state)
{
    std::istringstream in(benchmodels::pie2Text());
    Pie2Model pie;
    if (!pie.read(in)) {
        state.SkipWithError("the generated PIE 2 text does not read");
        return;
    }
    benchmarkWriting(state, [&pie](std::ostream& out) { pie.write(out); });
}
BENCHMARK(BM_WritePie2Animated)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPie3Points(benchmark::State& state)
{
    benchmarkReading(state, benchmodels::pie3Text(), readPie);
}
BENCHMARK(BM_ReadPie3Points)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WritePie3Grid(benchmark::State& state)
{
    // The conversion to PIE 3 is done once here, so that the loop times the writer alone.
    const Pie3Model pie = benchmodels::gridModel().toPie3Model();
    benchmarkWriting(state, [&pie](std::ostream& out) { pie.write(out); });
}
BENCHMARK(BM_WritePie3Grid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write3dsObjects(benchmark::State& state)
{
    // 40 separate objects of 59 x 59 x 2 = 6,962 triangles each, far below the 65,535 that one 3DS
    // mesh holds.
    const KXM model = benchmodels::objectsModel();
    benchmarkWriting(state, [&model](std::ostream& out) { model.exportTo3DS(out); });
}
BENCHMARK(BM_Write3dsObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
