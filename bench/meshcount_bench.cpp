// Saving and loading a model of the most meshes a file may hold (10,000, each a small
// textured quad), in every format, through the same steps as a save and a load of a file:
// the save check and writer, the reader and the load checks. Each must take well under a
// second.

#include "loadcheck.h"
#include "modelbytes.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// Lays the quads out in rows of 100, one unit apart: mesh 257 has its first corner at x = 57, z =
// 2. Neighbours touch but share nothing, as each mesh has its own four vertices, texture
// coordinates and two triangles.
KXM manyMeshes()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    for (std::size_t i = 0; i < kMaxModelMeshes; ++i) {
        Mesh mesh;
        mesh.setName("m" + std::to_string(i));
        const float x = static_cast<float>(i % 100);
        const float z = static_cast<float>(i / 100);
        mesh.addVertex({x, 0.0f, z});
        mesh.addVertex({x + 1.0f, 0.0f, z});
        mesh.addVertex({x + 1.0f, 0.0f, z + 1.0f});
        mesh.addVertex({x, 0.0f, z + 1.0f});
        mesh.addTextureArray({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
        mesh.addTriangle({0, 1, 2});
        mesh.addTriangle({0, 2, 3});
        mesh.updateBounds();
        model.addMesh(mesh);
    }
    return model;
}

// Built on the first call and kept for the rest of the run, so all formats are measured on the
// same model. It is const, so no benchmark can change what the next one measures.
const KXM& model()
{
    static const KXM built = manyMeshes();
    return built;
}

// The bytes stay in memory, so no disk time is included. No byte or item count is set: the time of
// one whole save is the figure that matters.
void BM_SaveManyMeshes(benchmark::State& state, ModelFileType type)
{
    for (auto _ : state) {
        std::string bytes;
        std::string problem;
        if (!serializeModel(type, model(), bytes, problem)) {
            state.SkipWithError(problem.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_LoadManyMeshes(benchmark::State& state, ModelFileType type)
{
    std::string bytes;
    std::string problem;
    // One save ahead of the loop supplies the bytes that each pass loads, so the writer's time
    // stays out of the result.
    if (!serializeModel(type, model(), bytes, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        std::istringstream in(bytes);
        KXM loaded;
        LoadReport report;
        // The order matters: the checks run only on a model that was read, and the count comes
        // last. Comparing the count keeps a format that loses or joins meshes from passing as a
        // fast one.
        if (!readModel(type, in, loaded, report) || !checkLoadedModel(loaded, problem) || loaded.meshCount() != model().meshCount()) {
            state.SkipWithError("the saved model does not load whole");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}

// The middle argument becomes the end of the benchmark's name, as in BM_SaveManyMeshes/PIE, which
// a name filter can pick out; the last is handed to the function as type.
BENCHMARK_CAPTURE(BM_SaveManyMeshes, PIE, ModelFileType::Pie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveManyMeshes, KXM, ModelFileType::Kxm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveManyMeshes, OBJ, ModelFileType::Obj)->Unit(benchmark::kMillisecond)->UseRealTime();
// The middle argument is only turned into text, so 3DS will do although it is no valid identifier.
BENCHMARK_CAPTURE(BM_SaveManyMeshes, 3DS, ModelFileType::ThreeDs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadManyMeshes, PIE, ModelFileType::Pie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadManyMeshes, KXM, ModelFileType::Kxm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadManyMeshes, OBJ, ModelFileType::Obj)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadManyMeshes, 3DS, ModelFileType::ThreeDs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
