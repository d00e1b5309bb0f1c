// orva-render as a user and a file manager run it, with no display: the forms of its command
// line and their exit status, the tree kept by -r, the sheet's grid and labels, the thumbnailer
// entry's own command, and the clear failure where there is no OpenGL.

#include "modelformats.h"
#include "renderfixture.h"
#include "zipmaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class OrvaRenderCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_models = QDir(m_dir.filePath(QStringLiteral("mod")));
        ASSERT_TRUE(QDir().mkpath(m_models.filePath(QStringLiteral("tanks"))));
        m_strip = writeStripModel(QDir(m_models.filePath(QStringLiteral("tanks"))));
    }

    RenderRun run(const QStringList& arguments) const { return runRender(arguments, m_dir.path()); }
    // The settings file of the window, as the runs read it.
    void writeWindowSettings(const QByteArray& text) const
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ORVA"))));
        QFile settings(path(QStringLiteral("ORVA/ORVA.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(text);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QDir m_models;
    QString m_strip;
};

// Whether any pixel of the rectangle differs from the colour by more than threshold steps.
bool hasInk(const QImage& image, const QRect& area, const QColor& background, int threshold = 40)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (channelDistance(image.pixelColor(x, y), background) > threshold)
                return true;
    return false;
}

// The keys of a desktop entry's group "Thumbnailer Entry", read as the freedesktop format has
// them (a ';' is part of the value).
QMap<QString, QString> thumbnailerEntry(const QString& fileName)
{
    QMap<QString, QString> keys;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            inGroup = line == QLatin1String("[Thumbnailer Entry]");
        else if (inGroup && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

// The columns of the rectangle that hold ink: the width a label's text takes.
int inkWidth(const QImage& image, const QRect& area, const QColor& background)
{
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (hasInk(image, QRect(x, area.top(), 1, area.height()), background)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(OrvaRenderCommand, UsageErrorsExitWithTwoAndSayWhy)
{
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{m_strip, path(QStringLiteral("strip.jpg"))}, QStringLiteral("give INPUT and OUTPUT.png")},
        {{m_strip}, QStringLiteral("give INPUT and OUTPUT.png")},
        {{QStringLiteral("-r"), m_models.path()}, QStringLiteral("-r needs -o DIR")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--size"), QStringLiteral("0")}, QStringLiteral("--size takes")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--size"), QStringLiteral("20x")}, QStringLiteral("--size takes")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--view"), QStringLiteral("back")}, QStringLiteral("--view takes")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--frame"), QStringLiteral("0")}, QStringLiteral("--frame takes")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--team-colour"), QStringLiteral("red")},
         QStringLiteral("--team-colour takes #RRGGBB")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--team-colour"), QStringLiteral("transparent")},
         QStringLiteral("--team-colour takes #RRGGBB")},
        {{m_strip, QStringLiteral("x.png"), QStringLiteral("--background"), QStringLiteral("#12345")},
         QStringLiteral("--background takes")},
        {{QStringLiteral("--thumbnail"), QStringLiteral("-s"), QStringLiteral("128"), m_strip},
         QStringLiteral("--thumbnail takes one INPUT and one OUTPUT")},
        {{QStringLiteral("--sheet"), QStringLiteral("s.png"), m_strip, QStringLiteral("-o"), m_dir.path()},
         QStringLiteral("--sheet writes one picture")},
    };
    for (const auto& usage : cases) {
        const RenderRun result = run(usage.arguments);
        EXPECT_EQ(result.exitCode, 2) << usage.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(usage.message)) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.png")));
}

TEST_F(OrvaRenderCommand, HelpAndVersionNeedNoOpenGL)
{
    const RenderRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--thumbnail"))) << help.out.toStdString();
    const RenderRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("orva-render "))) << version.out.toStdString();
}

TEST_F(OrvaRenderCommand, PicturesHaveTheSizeAndBackgroundAsked)
{
    const QString wide = path(QStringLiteral("wide.png"));
    ASSERT_EQ(run({m_strip, wide, QStringLiteral("--size"), QStringLiteral("200x120"), QStringLiteral("--background"),
                   QStringLiteral("#2050a0")})
                  .exitCode,
              0);
    const QImage opaque(wide);
    EXPECT_EQ(opaque.size(), QSize(200, 120));
    EXPECT_EQ(opaque.pixelColor(0, 0), QColor(0x20, 0x50, 0xa0));

    const QString clear = path(QStringLiteral("clear.png"));
    ASSERT_EQ(run({m_strip, clear, QStringLiteral("--size"), QStringLiteral("64"), QStringLiteral("--background"),
                   QStringLiteral("transparent")})
                  .exitCode,
              0);
    const QImage transparent(clear);
    EXPECT_EQ(transparent.size(), QSize(64, 64));
    EXPECT_TRUE(transparent.hasAlphaChannel());
    EXPECT_EQ(transparent.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(transparent.pixelColor(32, 32).alpha(), 200);
}

TEST_F(OrvaRenderCommand, ManyFilesGoIntoTheFolderAndFailuresAreNamed)
{
    const QString broken = m_models.filePath(QStringLiteral("broken.pie"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PIE 3\nTYPE 200\nLEVELS 9\n");
    file.close();
    const QString out = path(QStringLiteral("out"));
    const RenderRun result = run({m_strip, broken, QStringLiteral("-o"), out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(QImage(QDir(out).filePath(QStringLiteral("strip.png"))).size() == QSize(512, 512));
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("broken.png"))));
    EXPECT_TRUE(result.err.contains(QStringLiteral("orva-render: ") + broken + QStringLiteral(": "))) << result.err.toStdString();
}

TEST_F(OrvaRenderCommand, TwoInputsOfOneNameDoNotShareAPicture)
{
    const QString copy = m_models.filePath(QStringLiteral("strip.pie"));
    ASSERT_TRUE(QFile::copy(m_strip, copy));
    const QString out = path(QStringLiteral("out"));
    const RenderRun result = run({m_strip, copy, QStringLiteral("-o"), out});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("is the picture of an earlier file"))) << result.err.toStdString();
}

TEST_F(OrvaRenderCommand, TreesAreKeptUnderTheOutputFolder)
{
    QFile notes(m_models.filePath(QStringLiteral("tanks/notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    const QString out = path(QStringLiteral("pictures"));
    const RenderRun result = run({QStringLiteral("-r"), m_models.path(), QStringLiteral("-o"), out, QStringLiteral("--size"),
                                  QStringLiteral("96")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QImage(QDir(out).filePath(QStringLiteral("mod/tanks/strip.png"))).size(), QSize(96, 96));
    // The texture pages are no models; the notes are skipped too.
    EXPECT_TRUE(result.out.contains(QStringLiteral("orva-render: 1 rendered, 4 skipped, 0 failed"))) << result.out.toStdString();

    const RenderRun missing = run({QStringLiteral("-r"), path(QStringLiteral("none")), QStringLiteral("-o"), out});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no such folder"))) << missing.err.toStdString();
}

// A model inside a mod archive is drawn with the pages of the archive's texpages/, as the same
// model on disk with its pages beside it; -r draws the archive's tree under its name.
TEST_F(OrvaRenderCommand, AModelInAnArchiveIsDrawnWithTheArchivesPages)
{
    const auto bytesOf = [this](const char* name) {
        QFile file(m_models.filePath(QStringLiteral("tanks/") + QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    std::vector<ZipEntry> entries = {{"structs/strip.pie", kStripModel, true}};
    for (const char* page : {"page-7-strip.png", "page-7_tcmask.png", "page-7_nm.png"})
        entries.push_back({std::string("texpages/") + page, bytesOf(page), false});
    const auto writeArchive = [this](const QString& name, const std::vector<ZipEntry>& archived) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray::fromStdString(makeZip(archived))) > 0;
    };
    ASSERT_TRUE(writeArchive(QStringLiteral("tanks.wz"), entries));
    ASSERT_TRUE(writeArchive(QStringLiteral("bare.wz"), {entries.front()}));

    const QStringList size = {QStringLiteral("--size"), QStringLiteral("64")};
    const QString fromDisk = path(QStringLiteral("disk.png"));
    const QString fromArchive = path(QStringLiteral("archive.png"));
    const QString withoutPages = path(QStringLiteral("bare.png"));
    ASSERT_EQ(run(QStringList{m_strip, fromDisk} + size).exitCode, 0);
    const RenderRun archived = run(QStringList{path(QStringLiteral("tanks.wz/structs/strip.pie")), fromArchive} + size);
    ASSERT_EQ(archived.exitCode, 0) << archived.err.toStdString();
    EXPECT_FALSE(archived.err.contains(QStringLiteral("not found"))) << archived.err.toStdString();
    ASSERT_EQ(run(QStringList{path(QStringLiteral("bare.wz/structs/strip.pie")), withoutPages} + size).exitCode, 0);
    EXPECT_EQ(QImage(fromArchive), QImage(fromDisk));
    EXPECT_NE(QImage(withoutPages), QImage(fromDisk));

    const QString out = path(QStringLiteral("pictures"));
    const RenderRun tree = run(QStringList{QStringLiteral("-r"), path(QStringLiteral("tanks.wz")), QStringLiteral("-o"), out} + size);
    EXPECT_EQ(tree.exitCode, 0) << tree.err.toStdString();
    EXPECT_EQ(QImage(QDir(out).filePath(QStringLiteral("tanks/structs/strip.png"))), QImage(fromDisk));
}

TEST_F(OrvaRenderCommand, SheetHoldsEveryModelInAGridLabelledWithItsName)
{
    const QString longer = m_models.filePath(QStringLiteral("tanks/a_much_longer_name.pie"));
    ASSERT_TRUE(QFile::copy(m_strip, longer));
    const QString missing = m_models.filePath(QStringLiteral("tanks/gone.pie"));
    const QString single = path(QStringLiteral("single.png"));
    ASSERT_EQ(run({m_strip, single, QStringLiteral("--size"), QStringLiteral("100")}).exitCode, 0);
    const QString sheetFile = path(QStringLiteral("sheet.png"));
    const RenderRun result = run({QStringLiteral("--sheet"), sheetFile, QStringLiteral("--size"), QStringLiteral("100"),
                                  m_strip, longer, missing});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(missing + QStringLiteral(": no such file"))) << result.err.toStdString();

    // Three cells: two columns, two rows, each cell the picture with a band for its label.
    const QImage sheet = QImage(sheetFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(sheet.isNull());
    const int cellHeight = sheet.height() / 2;
    EXPECT_EQ(sheet.width(), 200);
    EXPECT_GT(cellHeight, 100);
    EXPECT_EQ(sheet.height() % 2, 0);

    // Each picture is the model's own picture, as drawn alone.
    const QImage alone = QImage(single).convertToFormat(QImage::Format_RGB32);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(100, 0)}) {
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                differing += channelDistance(sheet.pixelColor(corner + QPoint(x, y)), alone.pixelColor(x, y)) > 2;
        EXPECT_EQ(differing, 0) << corner.x();
    }
    // The labels: the longer name takes more room; the failed model keeps its name; the fourth
    // cell, which holds no model, has none.
    const QColor background = sheet.pixelColor(0, 0);
    const auto band = [&](int column, int row) { return QRect(column * 100, row * cellHeight + 100, 100, cellHeight - 100); };
    const int shortWidth = inkWidth(sheet, band(0, 0), background);
    const int longWidth = inkWidth(sheet, band(1, 0), background);
    EXPECT_GT(shortWidth, 10);
    EXPECT_GT(longWidth, shortWidth + 20);
    EXPECT_TRUE(hasInk(sheet, band(0, 1), background));
    EXPECT_FALSE(hasInk(sheet, band(1, 1), background));
    EXPECT_FALSE(hasInk(sheet, QRect(100, cellHeight, 100, 100), background));
}

// The team colour is the window's, as kept in its settings, unless --team-colour names one.
TEST_F(OrvaRenderCommand, TheTeamColourIsTheWindowsUnlessNamed)
{
    writeWindowSettings("[General]\nteamColour=#1030e0\n");
    const auto teamPixel = [&](QStringList extra) {
        const QString file = path(QStringLiteral("team.png"));
        const RenderRun result = run(QStringList{m_strip, file, QStringLiteral("--size"), QStringLiteral("120"),
                                                 QStringLiteral("--view"), QStringLiteral("top")}
                                     + extra);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Seen from the top, the masked square is the right one.
        return QImage(file).pixelColor(88, 60);
    };
    const QColor saved = teamPixel({});
    EXPECT_GT(saved.blue(), saved.red() + 60) << saved.name().toStdString();
    const QColor named = teamPixel({QStringLiteral("--team-colour"), QStringLiteral("#e03010")});
    EXPECT_GT(named.red(), named.blue() + 60) << named.name().toStdString();
}

// The shading is the window's too: smooth shading blends the normals where the cube's faces
// meet, so its faces are shaded otherwise than flat.
TEST_F(OrvaRenderCommand, TheShadingIsTheWindows)
{
    const QString model = QStringLiteral(ORVA_TEST_DATA_DIR "/pie/mount_on_top.pie");
    const auto picture = [&](const QString& name) {
        const QString file = path(name);
        EXPECT_EQ(run({model, file, QStringLiteral("--size"), QStringLiteral("96")}).exitCode, 0);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    const QImage flat = picture(QStringLiteral("flat.png"));
    writeWindowSettings("[view]\nshading=smooth\n");
    const QImage smooth = picture(QStringLiteral("smooth.png"));
    int changed = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            changed += channelDistance(flat.pixelColor(x, y), smooth.pixelColor(x, y)) > 8;
    EXPECT_GT(changed, 200);
}

// Three levels side by side, each shown by one keyframe of its own: the frame chooses the level
// drawn, in the scene framed as the window frames the model when it opens it.
TEST_F(OrvaRenderCommand, TheFrameChoosesTheLevelsDrawn)
{
    const QString model = QStringLiteral(ORVA_TEST_DATA_DIR "/pie/flipbook_levels.pie");
    const auto picture = [&](const QString& frame) {
        const QString file = path(QStringLiteral("frame-%1.png").arg(frame));
        const RenderRun result = run({model, file, QStringLiteral("--size"), QStringLiteral("120"), QStringLiteral("--view"),
                                      QStringLiteral("front"), QStringLiteral("--frame"), frame});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = picture(QStringLiteral("1"));
    const QImage second = picture(QStringLiteral("2"));
    const QImage fourth = picture(QStringLiteral("4"));
    ASSERT_FALSE(first.isNull());
    const QColor background = first.pixelColor(0, 0);
    // The scene holds all three levels; seen from the front, the first is on the right and the
    // second in the middle, and each frame shows only its own.
    EXPECT_LE(channelDistance(first.pixelColor(60, 60), background), 2);
    EXPECT_GT(channelDistance(second.pixelColor(60, 60), background), 20);
    EXPECT_TRUE(hasInk(first, QRect(78, 50, 16, 20), background, 15));
    EXPECT_FALSE(hasInk(second, QRect(78, 50, 16, 20), background, 15));
    // The animation plays forever: the fourth frame is the first again.
    EXPECT_EQ(fourth, first);
}

TEST_F(OrvaRenderCommand, OverlaysAddTheGridAxesAndConnectorsOnlyWhenAsked)
{
    const QString model = QStringLiteral(ORVA_TEST_DATA_DIR "/pie/tank.pie");
    const QString plainFile = path(QStringLiteral("plain.png"));
    const QString overlaidFile = path(QStringLiteral("overlaid.png"));
    ASSERT_EQ(run({model, plainFile, QStringLiteral("--size"), QStringLiteral("160")}).exitCode, 0);
    ASSERT_EQ(run({model, overlaidFile, QStringLiteral("--size"), QStringLiteral("160"), QStringLiteral("--overlays")}).exitCode, 0);
    const QImage plain = QImage(plainFile).convertToFormat(QImage::Format_RGB32);
    const QImage overlaid = QImage(overlaidFile).convertToFormat(QImage::Format_RGB32);
    // The connectors' crosses and numbers are drawn in yellow; the model alone has none.
    const auto yellowPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += channelDistance(image.pixelColor(x, y), QColor(255, 217, 51)) < 40;
        return count;
    };
    EXPECT_EQ(yellowPixels(plain), 0);
    EXPECT_GT(yellowPixels(overlaid), 10);
    int changed = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            changed += channelDistance(plain.pixelColor(x, y), overlaid.pixelColor(x, y)) > 10;
    // The grid and the axes cross much of the picture.
    EXPECT_GT(changed, 300);
}

// The thumbnailer entry as a file manager reads it: Exec with %s, %i and %o filled in, run with
// orva-render found on the PATH.
TEST_F(OrvaRenderCommand, ThumbnailerEntryMakesAThumbnail)
{
    const QMap<QString, QString> entry = thumbnailerEntry(QStringLiteral(ORVA_THUMBNAILER_PATH));
    const QString exec = entry.value(QStringLiteral("Exec"));
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    const QStringList types = entry.value(QStringLiteral("MimeType")).split(';', Qt::SkipEmptyParts);
    // The types ORVA declares itself, units last: file managers show the others already.
    QStringList ownTypes;
    for (const ModelFormat& format : modelFormats()) {
        if (format.mimeComment)
            ownTypes << QLatin1String(format.mimeType);
    }
    ownTypes << QStringLiteral("application/x-orva-unit");
    EXPECT_TRUE(ownTypes.contains(QStringLiteral("model/x-kx-pie")));
    EXPECT_EQ(types, ownTypes);
    ASSERT_EQ(tryExec, QStringLiteral("orva-render"));

    const QString thumbnail = path(QStringLiteral("thumbnail.png"));
    QStringList arguments = exec.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.takeFirst(), tryExec);
    for (QString& argument : arguments)
        argument = argument == QLatin1String("%s")   ? QStringLiteral("128")
                   : argument == QLatin1String("%i") ? m_strip
                   : argument == QLatin1String("%o") ? thumbnail
                                                     : argument;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    // Looked up on the PATH, as the file manager looks it up.
    const QString program = QStandardPaths::findExecutable(tryExec, {QFileInfo(QStringLiteral(ORVA_RENDER_PATH)).absolutePath()});
    ASSERT_FALSE(program.isEmpty());
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QImage image(thumbnail);
    EXPECT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(127, 127).alpha(), 0);
    EXPECT_GT(image.pixelColor(64, 64).alpha(), 200);
}

TEST_F(OrvaRenderCommand, WithoutOpenGLItFailsClearlyAndWritesNothing)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    // The EGL loader finds no driver at all.
    environment.insert(QStringLiteral("__EGL_VENDOR_LIBRARY_FILENAMES"), path(QStringLiteral("no-driver.json")));
    QProcess process;
    process.setProcessEnvironment(environment);
    const QString picture = path(QStringLiteral("never.png"));
    process.start(QStringLiteral(ORVA_RENDER_PATH), {m_strip, picture});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("orva-render: no OpenGL to draw with: "))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(picture));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
