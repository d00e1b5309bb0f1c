// The 3D view's speed on a generated 59,000-triangle PIE model with its texture, shaded: from
// reading the file to the first frame drawn, and frames per second while the camera turns;
// and frames of the generated 1.1-million-triangle model while it turns.
// Needs a display with OpenGL 2.1 (Xvfb and Mesa's software renderer will do).

#include "benchmodels.h"
#include "glfunctions.h"
#include "modelfiles.h"
#include "qkxm.h"
#include "qtglview.h"
#include "shadertype.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGLViewer/manipulatedCameraFrame.h>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The view of the main window at its first size.
constexpr int kViewWidth = 730;
constexpr int kViewHeight = 490;

// The model file and its texture, written once.
class BenchFiles {
public:
    BenchFiles()
    {
        m_model = m_dir.filePath(QStringLiteral("generated.pie"));
        QFile file(m_model);
        const std::string text = benchmodels::pie3Text();
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
            std::fputs("viewer_bench: cannot write the model file\n", stderr);
        file.close();
        m_texture = m_dir.filePath(QStringLiteral("page-7.png"));
        QImage page(256, 256, QImage::Format_RGBA8888);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.setPixelColor(x, y, QColor(x, y, (x ^ y) & 0xff));
        page.save(m_texture);
    }
    QString model() const { return m_model; }
    QString texture() const { return m_texture; }

private:
    QTemporaryDir m_dir;
    QString m_model;
    QString m_texture;
};

const BenchFiles& files()
{
    static const BenchFiles instance;
    return instance;
}

// The first level shows its texture in two frames at rate 42, the game's fastest; a new level
// made of the first level's first 500 triangles swings through 20 keyframes, 50 ms each.
void addAnimations(KXM& model)
{
    Mesh body = model.getMesh(0);
    Mesh::TextureArray shifted = body.getTextureArrays().front();
    for (UV<float>& uv : shifted)
        uv.u = std::fmod(uv.u + 0.5f, 1.0f);
    body.addTextureArray(shifted);
    body.gameData().triangleAnimations.assign(body.faceCount(), TextureAnimation{2, 42, 0.5f, 1.0f});

    Mesh arm;
    arm.setName("arm");
    for (const Vertex<float>& v : body.getVertices())
        arm.addVertex(v);
    arm.addTextureArray(body.getTextureArrays().front());
    for (std::size_t i = 0; i < std::min<std::size_t>(500, body.faceCount()); ++i)
        arm.addTriangle(body.getIndices()[i]);
    AnimationObject swing{50.0f, 0.0f, {}};
    for (int frame = 0; frame < 20; ++frame)
        swing.keyframes.push_back({static_cast<float>(frame), 0, 0, frame * 200.0f, frame * 4500.0f, 0, 0, 1, 1, 1});
    arm.gameData().animation = swing;

    model.removeMesh(0);
    model.addMesh(body);
    model.addMesh(arm);
}

// A shown viewer with the model in its render list and the built-in PIE3 pair loaded.
struct Scene {
    std::unique_ptr<QtGLView> viewer = std::make_unique<QtGLView>();
    std::unique_ptr<QKXM> model = std::make_unique<QKXM>();

    explicit Scene(int shaderType, Shading shading)
    {
        viewer->setFixedSize(kViewWidth, kViewHeight);
        viewer->show();
        QElapsedTimer waited;
        waited.start();
        while (!viewer->isValid() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        viewer->makeCurrent();
        viewer->addToRenderList(model.get());
        viewer->loadShader(SHADER_PIE3, QStringLiteral(":/data/shaders/pie3.vert"),
                           QStringLiteral(":/data/shaders/pie3.frag"));
        if (shaderType != SHADER_FIXED_PIPELINE)
            model->setActiveShader(shaderType);
        model->setShading(shading);
    }
    ~Scene() { viewer->removeFromRenderList(model.get()); }

    // What opening a file does for the view: read, assign, texture, frame; animated adds a
    // texture animation to the first level and a keyframed level.
    bool open(bool animated = false)
    {
        KXM loaded;
        if (!loadModelFile(files().model(), loaded))
            return false;
        if (animated)
            addAnimations(loaded);
        show(loaded);
        return true;
    }

    // The model put in the view with the texture, framed as a file opened.
    void show(const KXM& loaded)
    {
        *model = loaded;
        viewer->makeCurrent();
        model->loadTexture(TexDiffuse, files().texture());
        Vertex<float> min{};
        Vertex<float> max{};
        model->drawnBounds(min, max);
        viewer->setSceneBox(qglviewer::Vec(min.x, min.y, min.z), qglviewer::Vec(max.x, max.y, max.z));
        viewer->showSceneFrom(QtGLView::ViewPoint::Start);
    }

    // Frames while the camera turns about the vertical through the scene's centre, as a drag
    // turns it, each frame read back as the window's grab does.
    void turn(benchmark::State& state)
    {
        viewer->grabFramebuffer();
        qglviewer::Camera* camera = viewer->camera();
        const qglviewer::Vec centre = viewer->sceneCenter();
        const qglviewer::Quaternion step(qglviewer::Vec(0.0, 1.0, 0.0), 0.02);
        for (auto _ : state) {
            camera->frame()->rotateAroundPoint(step, centre);
            const QImage frame = viewer->grabFramebuffer();
            benchmark::DoNotOptimize(frame.constBits());
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
};

const char* rendererName(int shaderType)
{
    return shaderType == SHADER_FIXED_PIPELINE ? "fixed pipeline" : "PIE3 shader";
}

// Arguments: shader type, shading (0 flat, 1 smooth).
void BM_OpenToFirstFrame(benchmark::State& state)
{
    const auto shading = state.range(1) == 0 ? Shading::Flat : Shading::Smooth;
    Scene scene(static_cast<int>(state.range(0)), shading);
    for (auto _ : state) {
        if (!scene.open()) {
            state.SkipWithError("the model did not load");
            return;
        }
        const QImage frame = scene.viewer->grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        scene.model->clear();
        state.ResumeTiming();
    }
    state.SetLabel(rendererName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OpenToFirstFrame)
    ->ArgsProduct({{SHADER_FIXED_PIPELINE, SHADER_PIE3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_FramesWhileTurning(benchmark::State& state)
{
    const auto shading = state.range(1) == 0 ? Shading::Flat : Shading::Smooth;
    Scene scene(static_cast<int>(state.range(0)), shading);
    if (!scene.open()) {
        state.SkipWithError("the model did not load");
        return;
    }
    scene.turn(state);
    state.SetLabel(rendererName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FramesWhileTurning)
    ->ArgsProduct({{SHADER_FIXED_PIPELINE, SHADER_PIE3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The generated 160 objects (1.1 million triangles, as objects-160.obj of orva-bench-inputs),
// turning: what scripts/bench-view.sh sets beside a general viewer's frames on the same model.
// Their fronts face down, away from the camera, which would draw none of them: turned over,
// every triangle is filled, as a general viewer that draws both sides fills them.
void BM_FramesWhileTurningLarge(benchmark::State& state)
{
    const auto shading = state.range(1) == 0 ? Shading::Flat : Shading::Smooth;
    Scene scene(static_cast<int>(state.range(0)), shading);
    KXM large = benchmodels::objectsModel(160);
    large.reverseWindings(-1);
    scene.show(large);
    scene.turn(state);
    state.SetLabel(rendererName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FramesWhileTurningLarge)
    ->ArgsProduct({{SHADER_FIXED_PIPELINE, SHADER_PIE3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Playback on the clock's own ticks: every frame the texture frame or the arm's keyframe may
// have moved on.
void BM_FramesWhilePlaying(benchmark::State& state)
{
    const auto shading = state.range(1) == 0 ? Shading::Flat : Shading::Smooth;
    Scene scene(static_cast<int>(state.range(0)), shading);
    if (!scene.open(true) || !scene.model->isAnimated()) {
        state.SkipWithError("the animated model did not load");
        return;
    }
    scene.viewer->grabFramebuffer();
    for (auto _ : state) {
        scene.model->animate();
        const QImage frame = scene.viewer->grabFramebuffer();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(rendererName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FramesWhilePlaying)
    ->ArgsProduct({{SHADER_FIXED_PIPELINE, SHADER_PIE3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    setCompatibilityDefaultFormat();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
