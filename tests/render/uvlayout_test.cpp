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
        drawUvLayout(picture, mesh, 0, {1, {}, {}});
        const QColor filled = picture.pixelColor(6, 5);
        QVERIFY2(filled.red() > filled.green() + 40, qPrintable(filled.name()));
        QCOMPARE(picture.pixelColor(2, 1), kPage);
    }

    // The selected triangles are filled in their colour and the animated ones hatched in
    // theirs; the one under the mouse lies over a selected one.
    void selectedAndAnimatedTrianglesAreMarked()
    {
        const Mesh mesh = twoFrameSquare();
        QImage picture = page();
        drawUvLayout(picture, mesh, 0, {-1, {1}, {}});
        const QColor selected = picture.pixelColor(6, 5);
        QVERIFY2(selected.blue() > selected.red() + 40 && selected.blue() > selected.green() + 20, qPrintable(selected.name()));
        QCOMPARE(picture.pixelColor(2, 1), kPage);

        picture = page();
        drawUvLayout(picture, mesh, 0, {1, {1}, {}});
        const QColor hovered = picture.pixelColor(6, 5);
        QVERIFY2(hovered.red() > hovered.blue() + 40, qPrintable(hovered.name()));

        // The hatching leaves some of the page between its lines and colours the rest.
        picture = QImage(64, 64, QImage::Format_ARGB32);
        picture.fill(kPage);
        drawUvLayout(picture, mesh, 0, {-1, {}, {0}});
        int hatched = 0;
        int untouched = 0;
        for (int y = 4; y < 30; ++y)
            for (int x = 4; x < 30 - y; ++x) {
                hatched += picture.pixelColor(x, y) == kAnimatedColour;
                untouched += picture.pixelColor(x, y) == kPage;
            }
        QVERIFY2(hatched > 0 && untouched > 0, qPrintable(QStringLiteral("%1 %2").arg(hatched).arg(untouched)));
        QCOMPARE(picture.pixelColor(48, 40), kPage);
    }

    // A box takes the triangles whose corners all lie in it, in the set shown.
    void aBoxTakesTheTrianglesWhollyInside()
    {
        const Mesh mesh = twoFrameSquare();
        QCOMPARE(uvTrianglesInside(mesh, 0, QRectF(0, 0, 1, 1)), (std::vector<int>{0, 1}));
        // A corner outside is enough to leave a triangle out.
        QCOMPARE(uvTrianglesInside(mesh, 0, QRectF(0, 0, 0.9, 1)), std::vector<int>{});
        // Two triangles apart on the page: a box around one takes only it.
        Mesh apart;
        for (int i = 0; i < 6; ++i)
            apart.addVertex({static_cast<float>(i), 0, 0});
        apart.addTriangle({0, 1, 2});
        apart.addTriangle({3, 4, 5});
        apart.addTextureArray({{0.1f, 0.1f}, {0.3f, 0.1f}, {0.1f, 0.3f}, {0.6f, 0.6f}, {0.9f, 0.6f}, {0.6f, 0.9f}});
        QCOMPARE(uvTrianglesInside(apart, 0, QRectF(0.5, 0.5, 0.5, 0.5)), std::vector<int>{1});
        QCOMPARE(uvTrianglesInside(apart, 0, QRectF(0, 0, 0.35, 0.35)), std::vector<int>{0});
        // Drawn from the lower right to the upper left.
        QCOMPARE(uvTrianglesInside(mesh, 0, QRectF(QPointF(1, 1), QPointF(0, 0))), (std::vector<int>{0, 1}));
        QCOMPARE(uvTrianglesInside(mesh, 1, QRectF(0.45, 0.45, 0.6, 0.6)), (std::vector<int>{0, 1}));
        QCOMPARE(uvTrianglesInside(mesh, 0, QRectF(0.4, 0.4, 0.2, 0.2)), std::vector<int>{});
        QCOMPARE(uvTrianglesInside(mesh, 3, QRectF(0, 0, 1, 1)), std::vector<int>{});
    }

    // A set or triangle index that names none draws the other frames only.
    void indicesOutsideTheMeshAreLeftOut()
    {
        const Mesh mesh = twoFrameSquare();
        QImage picture = page();
        drawUvLayout(picture, mesh, 5, {9, {0}, {1}});
        QCOMPARE(picture.pixelColor(4, 0), kFrameColour);
        QCOMPARE(picture.pixelColor(6, 5), kPage);
    }
};

QTEST_MAIN(UvLayoutTest)
#include "uvlayout_test.moc"
