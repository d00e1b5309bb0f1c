// orva-render given a unit file: the model with its parts, one at the origin and one on a
// part's connector, each where the unit puts it and with its own page.

#include "renderfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A flat square on the floor from x0 to x1 and across depth, at height y, seen from above,
// with one page; connectors are PIE lines (x, depth, height).
QByteArray squarePie(int x0, int x1, int depth, int y, const char* page, const char* connectors)
{
    QByteArray text = QStringLiteral("PIE 3\nTYPE 200\nTEXTURE 0 %1 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 4\n"
                                     "\t%2 %4 %3\n\t%5 %4 %3\n\t%2 %4 %6\n\t%5 %4 %6\n"
                                     "POLYGONS 2\n\t200 3 0 2 3 0 0 0 1 1 1\n\t200 3 0 3 1 0 0 1 1 1 0\n")
                          .arg(QLatin1String(page))
                          .arg(x0)
                          .arg(-depth)
                          .arg(y)
                          .arg(x1)
                          .arg(depth)
                          .toLatin1();
    return text + connectors;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writePage(const QString& path, const QColor& colour)
{
    QImage page(8, 8, QImage::Format_ARGB32);
    page.fill(colour);
    ASSERT_TRUE(page.save(path));
}

// The mean x of the pixels that pass, and how many did.
struct Spot {
    double x = 0.0;
    int count = 0;
};

template <typename Test>
Spot spotOf(const QImage& image, Test passes)
{
    Spot spot;
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (passes(image.pixelColor(x, y))) {
                sum += x;
                ++spot.count;
            }
    spot.x = spot.count ? sum / spot.count : 0.0;
    return spot;
}

bool isRed(const QColor& c)
{
    return c.red() > 100 && c.red() > 2 * c.green() && c.red() > 2 * c.blue();
}

bool isBlue(const QColor& c)
{
    return c.blue() > 100 && c.blue() > 2 * c.red() && c.blue() > 2 * c.green();
}

} // namespace

// The body spans x -30 to 30 with a connector at x 10; a red plate sits at its origin, a grey
// turret on the connector carries a blue gun on its own connector 12 further: the gun's middle
// is at x 22, 0.73 of the body's half width from its middle.
TEST(OrvaRenderUnit, PartsSitAtTheOriginAndOnAPartsConnector)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir models(dir.path());
    ASSERT_TRUE(models.mkpath(QStringLiteral("parts")));
    writePage(models.filePath(QStringLiteral("grey.png")), QColor(128, 128, 128));
    writePage(models.filePath(QStringLiteral("parts/red.png")), QColor(255, 0, 0));
    writePage(models.filePath(QStringLiteral("parts/blue.png")), QColor(0, 0, 255));
    writePage(models.filePath(QStringLiteral("parts/grey.png")), QColor(128, 128, 128));
    writeFile(models.filePath(QStringLiteral("body.pie")), squarePie(-30, 30, 10, 0, "grey.png", "CONNECTORS 1\n\t10 0 0\n"));
    writeFile(models.filePath(QStringLiteral("parts/plate.pie")), squarePie(-4, 4, 4, 1, "red.png", ""));
    writeFile(models.filePath(QStringLiteral("parts/turret.pie")), squarePie(-4, 4, 4, 1, "grey.png", "CONNECTORS 1\n\t12 0 0\n"));
    writeFile(models.filePath(QStringLiteral("parts/gun.pie")), squarePie(-3, 3, 3, 1, "blue.png", ""));
    const QString unit = models.filePath(QStringLiteral("tank.orvaunit"));
    writeFile(unit, R"({"model": "body.pie", "parts": [
        {"file": "parts/plate.pie", "origin": true},
        {"file": "parts/turret.pie", "level": 1, "connector": 0,
         "parts": [{"file": "parts/gun.pie", "level": 1, "connector": 0}]}]})");

    const QString bodyPicture = models.filePath(QStringLiteral("body.png"));
    const QString unitPicture = models.filePath(QStringLiteral("tank.png"));
    ASSERT_EQ(runRender({models.filePath(QStringLiteral("body.pie")), bodyPicture}, dir.path()).exitCode, 0);
    const RenderRun run = runRender({unit, unitPicture}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("warning"))) << run.err.toStdString();

    const QImage body(bodyPicture);
    const QImage picture(unitPicture);
    ASSERT_EQ(picture.size(), body.size());
    const QColor background = body.pixelColor(0, 0);
    int left = body.width();
    int right = -1;
    for (int y = 0; y < body.height(); ++y)
        for (int x = 0; x < body.width(); ++x)
            if (channelDistance(body.pixelColor(x, y), background) > 30) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    const double middle = (left + right) / 2.0;
    const double halfWidth = (right - left) / 2.0;
    EXPECT_EQ(spotOf(body, isRed).count + spotOf(body, isBlue).count, 0);

    const Spot red = spotOf(picture, isRed);
    const Spot blue = spotOf(picture, isBlue);
    ASSERT_GT(red.count, 20);
    ASSERT_GT(blue.count, 20);
    EXPECT_LT(std::abs(red.x - middle) / halfWidth, 0.1);
    EXPECT_NEAR(std::abs(blue.x - middle) / halfWidth, 22.0 / 30.0, 0.1);
}

// A part the unit names but that is not there is a warning; the rest is drawn.
TEST(OrvaRenderUnit, AMissingPartIsNamedAndTheRestDrawn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir models(dir.path());
    writePage(models.filePath(QStringLiteral("grey.png")), QColor(128, 128, 128));
    writeFile(models.filePath(QStringLiteral("body.pie")), squarePie(-30, 30, 10, 0, "grey.png", ""));
    const QString unit = models.filePath(QStringLiteral("tank.orvaunit"));
    writeFile(unit, R"({"model": "body.pie", "parts": [{"file": "gone.pie", "origin": true}]})");
    const QString picture = models.filePath(QStringLiteral("tank.png"));
    const RenderRun run = runRender({unit, picture}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("warning: gone.pie is missing"))) << run.err.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());

    writeFile(unit, R"({"parts": []})");
    const RenderRun refused = runRender({unit, picture}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the unit names no \"model\""))) << refused.err.toStdString();
}

// A unit is framed whole, as the window frames it on open: a long barrel on the body's
// connector reaches four body widths beyond it, and the picture still holds all of it, with
// background along every border. Framed by the body alone the barrel runs out of the picture.
TEST(OrvaRenderUnit, APartReachingFarOutOfTheBodyStaysInThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir models(dir.path());
    writePage(models.filePath(QStringLiteral("grey.png")), QColor(128, 128, 128));
    writePage(models.filePath(QStringLiteral("blue.png")), QColor(0, 0, 255));
    writeFile(models.filePath(QStringLiteral("body.pie")), squarePie(-10, 10, 10, 0, "grey.png", "CONNECTORS 1\n\t10 0 0\n"));
    writeFile(models.filePath(QStringLiteral("barrel.pie")), squarePie(0, 80, 2, 1, "blue.png", ""));
    const QString unit = models.filePath(QStringLiteral("gun.orvaunit"));
    writeFile(unit, R"({"model": "body.pie", "parts": [{"file": "barrel.pie", "level": 1, "connector": 0}]})");

    for (const char* view : {"angle", "top"}) {
        SCOPED_TRACE(view);
        const QString picturePath = models.filePath(QStringLiteral("gun-%1.png").arg(QLatin1String(view)));
        const RenderRun run = runRender({QStringLiteral("--view"), QLatin1String(view), QStringLiteral("--background"),
                                         QStringLiteral("#000000"), unit, picturePath},
                                        dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage picture(picturePath);
        ASSERT_FALSE(picture.isNull());
        int drawn = 0;
        int onBorder = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (channelDistance(picture.pixelColor(x, y), QColor(0, 0, 0)) <= 30)
                    continue;
                ++drawn;
                const bool isBorder = x < 2 || y < 2 || x >= picture.width() - 2 || y >= picture.height() - 2;
                onBorder += isBorder ? 1 : 0;
            }
        EXPECT_GT(drawn, 100);
        EXPECT_EQ(onBorder, 0);
        EXPECT_GT(spotOf(picture, isBlue).count, 100);
    }
}
