#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A flat strip of three squares lying on the floor (seen from above at the start view), each
// with a third of one texture page: the left square under an opaque team-colour mask, the
// middle one plain, the right one with a normal map that tilts its normal towards -x, away from the light.
inline const char kStripModel[] = R"(PIE 3
TYPE 10200
TEXTURE 0 page-7-strip.png 0 0
NORMALMAP 0 page-7_nm.png
LEVELS 1
LEVEL 1
POINTS 8
	-30 0 -10
	-10 0 -10
	10 0 -10
	30 0 -10
	-30 0 10
	-10 0 10
	10 0 10
	30 0 10
POLYGONS 6
	200 3 0 4 5 0 0 0 1 0.3333 1
	200 3 0 5 1 0 0 0.3333 1 0.3333 0
	200 3 1 5 6 0.3333 0 0.3333 1 0.6667 1
	200 3 1 6 2 0.3333 0 0.6667 1 0.6667 0
	200 3 2 6 7 0.6667 0 0.6667 1 1 1
	200 3 2 7 3 0.6667 0 1 1 1 0
)";

// The strip's model and its three pages, written into the folder; the model's path.
inline QString writeStripModel(const QDir& folder)
{
    const int third = 32;
    QImage diffuse(3 * third, third, QImage::Format_ARGB32);
    diffuse.fill(QColor(128, 128, 128));
    QImage mask(3 * third, third, QImage::Format_ARGB32);
    mask.fill(QColor(0, 0, 0, 0));
    QImage normals(3 * third, third, QImage::Format_ARGB32);
    normals.fill(QColor(128, 128, 255));
    for (int y = 0; y < third; ++y) {
        for (int x = 0; x < third; ++x) {
            mask.setPixelColor(x, y, QColor(255, 255, 255, 255));
            normals.setPixelColor(2 * third + x, y, QColor(38, 128, 218));
        }
    }
    diffuse.save(folder.filePath(QStringLiteral("page-7-strip.png")));
    mask.save(folder.filePath(QStringLiteral("page-7_tcmask.png")));
    normals.save(folder.filePath(QStringLiteral("page-7_nm.png")));
    const QString model = folder.filePath(QStringLiteral("strip.pie"));
    QFile file(model);
    if (file.open(QIODevice::WriteOnly))
        file.write(kStripModel);
    return model;
}

struct RenderRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built orva-render with no display at all and ORVA's settings in configHome, so that
// only the folders beside the models hold textures.
inline RenderRun runRender(const QStringList& arguments, const QString& configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVA_RENDER_PATH), arguments);
    RenderRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The largest difference of any channel between two colours, in 8-bit steps.
inline int channelDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}
