// The texture-coordinate triangles drawn over a small page, read back pixel by pixel.
#include "uvlayout.h"

#include <QImage>
#include <QtTest>

#include <functional>

namespace {

const QColor kPage(90, 90, 90);

// Two triangles over a unit square: 0 the upper left half, 1 the lower right. Set 0 spans the
// whole page, set 1 (a second frame) the lower right quarter.
Mesh twoFrameSquare()
{
    Mesh mesh;
    mesh.setName("square");
    for (const Vertex<float>& v : {Vertex<float>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}})
        mesh.addVertex(v);
    mesh.addTriangle({0, 1, 2});
    mesh.addTriangle({1, 3, 2});
    mesh.addTextureArray({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
    mesh.addTextureArray({{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    return mesh;
}

QImage page()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(kPage);
    return image;
}

// Aliased lines land on the pixel of their position or one beside it.
bool near(const QImage& image, int x, int y, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.rect().contains(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == colour)
                return true;
    return false;
}

} // namespace

class UvLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The shown set in its colour, the other frame in its own, the page elsewhere untouched.
    void theShownSetAndTheOtherFramesHaveTheirColours()
    {
        const Mesh mesh = twoFrameSquare();
        QImage first = page();
        drawUvLayout(first, mesh, 0);
        QCOMPARE(first.pixelColor(4, 0), kShownSetColour);
        QCOMPARE(first.pixelColor(0, 4), kShownSetColour);
        QCOMPARE(first.pixelColor(6, 4), kFrameColour);
        QVERIFY(near(first, 4, 4, kShownSetColour));
        QCOMPARE(first.pixelColor(2, 1), kPage);

        // During playback the second frame is the one shown.
        QImage second = page();
        drawUvLayout(second, mesh, 1);
        QCOMPARE(second.pixelColor(4, 0), kFrameColour);
        QCOMPARE(second.pixelColor(6, 4), kShownSetColour);
        QCOMPARE(second.pixelColor(2, 1), kPage);
    }

    // The triangle under the mouse: found by its texture coordinates, and filled.
    void theTriangleUnderAPointIsFoundAndFilled()
    {
        const Mesh mesh = twoFrameSquare();
        QCOMPARE(uvTriangleAt(mesh, 0, 0.2f, 0.2f), 0);
        QCOMPARE(uvTriangleAt(mesh, 0, 0.8f, 0.8f), 1);
        QCOMPARE(uvTriangleAt(mesh, 1, 0.2f, 0.2f), -1);
        QCOMPARE(uvTriangleAt(mesh, 1, 0.9f, 0.9f), 1);
        QCOMPARE(uvTriangleAt(mesh, 2, 0.2f, 0.2f), -1);

        QImage picture = page();
        drawUvLayout(picture, mesh, 0, 1);
        const QColor filled = picture.pixelColor(6, 5);
        QVERIFY2(filled.red() > filled.green() + 40, qPrintable(filled.name()));
        QCOMPARE(picture.pixelColor(2, 1), kPage);
    }

    // A set or triangle index that names none draws the other frames only.
    void indicesOutsideTheMeshAreLeftOut()
    {
        const Mesh mesh = twoFrameSquare();
        QImage picture = page();
        drawUvLayout(picture, mesh, 5, 9);
        QCOMPARE(picture.pixelColor(4, 0), kFrameColour);
        QCOMPARE(picture.pixelColor(6, 5), kPage);
    }
};

QTEST_MAIN(UvLayoutTest)
#include "uvlayout_test.moc"
