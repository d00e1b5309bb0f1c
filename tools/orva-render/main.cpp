// orva-render: draws KX game models into PNG pictures with the window's own drawing code and
// shaders, without a display: one picture per model, a sheet of many, or a file manager's
// thumbnail.

#include "commandline.h"
#include "headlessplatform.h"
#include "offscreenview.h"
#include "renderjobs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <iostream>

#include <unistd.h>

namespace {

constexpr int kExitFailure = 1;

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("orva-render"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVA_VERSION));
}

// The context every picture of the run is drawn in, current for the whole run.
struct DrawingContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<OffscreenView> view;
};

std::unique_ptr<DrawingContext> makeDrawingContext(QString& problem)
{
    if (!checkHeadlessOpenGL(problem))
        return nullptr;
    auto drawing = std::make_unique<DrawingContext>();
    drawing->surface.create();
    if (!drawing->context.create() || !drawing->context.makeCurrent(&drawing->surface)) {
        problem = QStringLiteral("no OpenGL context can be made");
        return nullptr;
    }
    drawing->view = OffscreenView::create(problem);
    return drawing->view ? std::move(drawing) : nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments are read before the platform starts, so that --help, --version and usage
    // errors print nothing of it.
    RenderCommand command;
    {
        QCoreApplication arguments(argc, argv);
        nameProgram();
        command = readCommandLine(QCoreApplication::arguments());
    }
    if (command.exitStatus)
        return *command.exitStatus;

    selectHeadlessPlatform();
    QGuiApplication app(argc, argv);
    nameProgram();
    QString problem;

    std::unique_ptr<DrawingContext> drawing = makeDrawingContext(problem);
    if (!drawing) {
        std::cerr << "orva-render: no OpenGL to draw with: " << problem.toLocal8Bit().constData() << '\n';
        return kExitFailure;
    }
    const bool showsProgress = command.jobs.size() > 1 && isatty(STDERR_FILENO) == 1;
    const RenderCounts counts =
        command.sheetFile ? renderSheet(*drawing->view, command.jobs, command.choices, *command.sheetFile, showsProgress)
                          : renderJobs(*drawing->view, command.jobs, command.choices, showsProgress);
    if (command.isRecursive)
        std::cout << "orva-render: " << counts.rendered << " rendered, " << command.skipped << " skipped, "
                  << counts.failed << " failed\n";
    // The view's textures and programs go while their context is current.
    drawing->view.reset();
    return counts.failed == 0 && !command.listFailed ? 0 : kExitFailure;
}
