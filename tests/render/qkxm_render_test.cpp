// The renderable model drawn by a real viewer: pixels probed where the model's triangles
// project, with the overlay switched off and the camera looking down -z at the origin.

#include "gltestmain.h"
#include "viewerfixture.h"

#include "modelbuilders.h"
#include "qkxm.h"
#include "edits/trianglemove.h"
#include "shadertype.h"
#include "tempdir.h"

#include <QImage>
#include <QPoint>

#include <array>
#include <memory>

namespace {

constexpr int kViewSize = 256;
// Model units per viewer unit: the model draws itself scaled by 1/128.
constexpr double kModelScale = 128.0;
const QColor kTexel(220, 40, 90);
const QColor kGrey(128, 128, 128);

// A right angle at the origin with legs along x and y; counter-clockwise seen from +z when
// both legs have the same sign.
Mesh rightTriangle(const std::string& name, float legX, float legY)
{
    return makeMesh(name, {{0.0f, 0.0f, 0.0f}, {legX, 0.0f, 0.0f}, {0.0f, legY, 0.0f}}, {{0, 1, 2}});
}

// A square of 128 model units centred on the origin whose texture coordinates span the whole
// image, u from left to right.
Mesh texturedSquare()
{
    Mesh square;
    Mesh::TextureArray uvs;
    for (const Vertex<float>& corner : {Vertex<float>{-64.0f, -64.0f, 0.0f}, Vertex<float>{64.0f, -64.0f, 0.0f},
                                        Vertex<float>{64.0f, 64.0f, 0.0f}, Vertex<float>{-64.0f, 64.0f, 0.0f}}) {
        square.addVertex(corner);
        uvs.push_back({(corner.x + 64.0f) / 128.0f, (corner.y + 64.0f) / 128.0f});
    }
    square.addTextureArray(uvs);
    square.addTriangle({0, 1, 2});
    square.addTriangle({0, 2, 3});
    return square;
}

// Sets the front-face winding when given one, and remembers the winding it finds.
class FrontFaceProbe : public IGLRenderable {
public:
    explicit FrontFaceProbe(GLenum set) : m_set(set) {}
    void render() override
    {
        glGetIntegerv(GL_FRONT_FACE, &found);
        if (m_set != 0)
            glFrontFace(m_set);
    }
    GLint found = 0;

private:
    GLenum m_set;
};

// The viewer with only the render list drawn, looking down -z at the origin, and ambient light
// that alone brings a white material to full brightness: these cases look at textures,
// programs and geometry, whatever the shading.
std::unique_ptr<QtGLView> lookingDownZ(std::unique_ptr<QtGLView> viewer)
{
    if (!viewer)
        return viewer;
    viewer->setGridIsDrawn(false);
    viewer->setAxisIsDrawn(false);
    viewer->makeCurrent();
    const GLfloat fullAmbient[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, fullAmbient);
    qglviewer::Camera* camera = viewer->camera();
    camera->setPosition(qglviewer::Vec(0.0, 0.0, 3.0));
    camera->setViewDirection(qglviewer::Vec(0.0, 0.0, -1.0));
    camera->setUpVector(qglviewer::Vec(0.0, 1.0, 0.0));
    return viewer;
}

// Fills a triangle in green from a client-side vertex array, as a drawable of the render list
// after the model may: it reads client memory only while no buffer stays bound.
class ClientArrayTriangle : public IGLRenderable {
public:
    explicit ClientArrayTriangle(std::array<GLfloat, 9> corners) : m_corners(corners) {}
    void render() override
    {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor3f(0.0f, 1.0f, 0.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_corners.data());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glPopClientAttrib();
        glPopAttrib();
    }

private:
    std::array<GLfloat, 9> m_corners;
};

} // namespace

class QkxmRenderTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_viewer = lookingDownZ(makeShownViewer(kViewSize, kViewSize));
        QVERIFY(m_viewer);
        m_model = std::make_unique<QKXM>();
        m_viewer->addToRenderList(m_model.get());
        m_background = m_viewer->grabFramebuffer().pixelColor(0, 0);
    }

    void cleanup()
    {
        if (m_viewer)
            m_viewer->removeFromRenderList(m_model.get());
        m_model.reset();
        m_viewer.reset();
    }

    void texturedTriangleShowsItsTexel()
    {
        m_model->addMesh(rightTriangle("hull", 64.0f, 64.0f));
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));
        QVERIFY(m_model->hasTexture(TexDiffuse));

        const QImage frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
        QCOMPARE(at(frame, -16, -16), m_background);
    }

    // The triangle under the mouse in the UV layout is filled in the view, the others not.
    void highlightedTriangleIsFilled()
    {
        m_model->addMesh(makeMesh("square", {{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}}, {{0, 1, 2}, {0, 2, 3}}));
        const auto isOrange = [](const QColor& c) { return c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 60; };
        QVERIFY(!isOrange(at(m_viewer->grabFramebuffer(), 32, -32)));

        m_model->drawing().setHighlightedTriangle({0, 0});
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY2(isOrange(at(frame, 32, -32)), describe(frame, 32, -32));
        QVERIFY(!isOrange(at(frame, -32, 32)));

        m_model->drawing().setHighlightedTriangle({0, 1});
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isOrange(at(frame, -32, 32)));
        QVERIFY(!isOrange(at(frame, 32, -32)));
    }

    // The selected triangles are tinted blue over their faces, and the triangle under the
    // mouse is still filled over a selected one.
    void selectedTrianglesAreTinted()
    {
        m_model->addMesh(makeMesh("square", {{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}}, {{0, 1, 2}, {0, 2, 3}}));
        const QColor face = at(m_viewer->grabFramebuffer(), 32, -32);
        const auto isTinted = [&face](const QColor& c) { return c.blue() > c.red() + 60 && c.red() < face.red() - 60; };
        const auto isOrange = [](const QColor& c) { return c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 60; };
        QVERIFY2(!isTinted(face), describe(m_viewer->grabFramebuffer(), 32, -32));

        m_model->drawing().setSelection({0, {1}});
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY2(isTinted(at(frame, -32, 32)), describe(frame, -32, 32));
        QCOMPARE(at(frame, 32, -32), face);

        m_model->drawing().setSelection({0, {0, 1}});
        m_model->drawing().setHighlightedTriangle({0, 1});
        frame = m_viewer->grabFramebuffer();
        QVERIFY2(isTinted(at(frame, 32, -32)), describe(frame, 32, -32));
        QVERIFY2(isOrange(at(frame, -32, 32)), describe(frame, -32, 32));

        // A selection of a mesh the model does not have draws nothing.
        m_model->drawing().setSelection({3, {0}});
        m_model->drawing().setHighlightedTriangle({});
        QCOMPARE(at(m_viewer->grabFramebuffer(), 32, -32), face);
    }

    // Without a diffuse texture nothing is bound and no program runs, so the mask's team
    // colour cannot show; with the diffuse texture the program merges it in where the mask
    // is opaque (left half) and leaves the texel where it is transparent (right half).
    void programNeedsTheDiffuseTexture()
    {
        m_viewer->makeCurrent();
        QVERIFY(m_viewer->loadShader(SHADER_PIE3, ":/data/shaders/pie3.vert", ":/data/shaders/pie3.frag"));
        QVERIFY(m_model->setActiveShader(SHADER_PIE3));
        m_model->addMesh(texturedSquare());
        m_model->loadTexture(TexTCMask, halfOpaqueMask());
        QVERIFY(m_model->hasTexture(TexTCMask));

        QImage frame = m_viewer->grabFramebuffer();
        const QColor withoutDiffuse = at(frame, -32, 0);
        QVERIFY2(withoutDiffuse.red() > 100 && isGreyish(withoutDiffuse), describe(frame, -32, 0));

        m_model->loadTexture(TexDiffuse, image("grey.png", kGrey));
        frame = m_viewer->grabFramebuffer();
        const QColor opaque = at(frame, -32, 0);
        const QColor transparent = at(frame, 32, 0);
        // The team colour (0, 96, 0) minus one half: red and blue down by 0.5, green by 0.12.
        QVERIFY2(opaque.red() < 20 && opaque.blue() < 20 && opaque.green() > 60, describe(frame, -32, 0));
        QVERIFY2(transparent.red() > 100 && isGreyish(transparent), describe(frame, 32, 0));
    }

    void previewScalesTheDrawingNotTheVertices_data()
    {
        QTest::addColumn<int>("activeMesh");
        QTest::addColumn<bool>("leftGrows");
        QTest::addColumn<bool>("rightGrows");
        QTest::newRow("all meshes") << -1 << true << true;
        QTest::newRow("mesh 1") << 1 << false << true;
        QTest::newRow("past the last mesh") << 2 << false << false;
    }

    void previewScalesTheDrawingNotTheVertices()
    {
        QFETCH(int, activeMesh);
        QFETCH(bool, leftGrows);
        QFETCH(bool, rightGrows);
        m_model->addMesh(rightTriangle("left", -64.0f, 64.0f));
        m_model->addMesh(rightTriangle("right", 64.0f, 64.0f));
        // The left one is wound the other way round: turn it back to face the camera.
        m_model->reverseWindings(0);
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));
        const Mesh rightBefore = m_model->getMesh(1);

        m_model->setActiveMesh(activeMesh);
        m_model->setScaleXYZ(2.0f);
        const QImage frame = m_viewer->grabFramebuffer();

        // Inside both triangles, and inside them only when doubled.
        QVERIFY2(showsTexel(frame, -16, 16), describe(frame, -16, 16));
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
        QCOMPARE(showsTexel(frame, -80, 16), leftGrows);
        QCOMPARE(showsTexel(frame, 80, 16), rightGrows);
        QCOMPARE(m_model->getMesh(1).getVertices(), rightBefore.getVertices());
    }

    void clockwiseTrianglesAreCulledUntilReversed()
    {
        m_model->addMesh(rightTriangle("back", 64.0f, 64.0f));
        m_model->addMesh(rightTriangle("front", -64.0f, -64.0f));
        m_model->reverseWindings(0);
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));

        QImage frame = m_viewer->grabFramebuffer();
        QCOMPARE(at(frame, 16, 16), m_background);
        QVERIFY2(showsTexel(frame, -16, -16), describe(frame, -16, -16));

        m_model->reverseWindings(0);
        frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
    }

    // An edit of the model's triangles is drawn on the next frame, and so is its undo: the
    // triangle moved to a new level goes with that level when it is hidden.
    void editedTrianglesAreDrawnAtOnce()
    {
        m_model->addMesh(texturedSquare());
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 32, -32) && showsTexel(frame, -32, 32), describe(frame, -32, 32));

        const EditResult moved = m_model->applyEdit([](KXM& model) { return moveTrianglesToNewLevel(model, 0, {1}); });
        QVERIFY(moved.isDone());
        m_model->drawing().setLevelShown(1, false);
        frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 32, -32), describe(frame, 32, -32));
        QCOMPARE(at(frame, -32, 32), m_background);

        m_model->revertChange(moved.change);
        frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, -32, 32), describe(frame, -32, 32));
    }

    // A view draws the model from buffers of its own context: moved to another view, the
    // model is drawn there, and back in the first view after the other has gone (a new view's
    // context may take the address of one that went).
    void modelMovedBetweenViewsIsDrawnInEach()
    {
        m_model->addMesh(rightTriangle("hull", 64.0f, 64.0f));
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));

        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<QtGLView> other = lookingDownZ(makeShownViewer(kViewSize, kViewSize));
            QVERIFY(other);
            m_viewer->removeFromRenderList(m_model.get());
            other->addToRenderList(m_model.get());
            QVERIFY2(showsTexel(other->grabFramebuffer(), 16, 16, other.get()), qPrintable(QString::number(round)));
            // Back before the other view goes, which takes its textures with it.
            other->removeFromRenderList(m_model.get());
            m_viewer->addToRenderList(m_model.get());
        }
        frame = m_viewer->grabFramebuffer();
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
    }

    // A drawable after the model draws from its own client arrays, in flat and in smooth
    // shading (the model's buffers hold indices too), over the wireframe as well.
    void drawableAfterTheModelDrawsFromClientMemory_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<bool>("wireframe");
        QTest::newRow("flat") << false << false;
        QTest::newRow("smooth") << true << false;
        QTest::newRow("smooth, wireframe") << true << true;
    }

    void drawableAfterTheModelDrawsFromClientMemory()
    {
        QFETCH(bool, smooth);
        QFETCH(bool, wireframe);
        // In the viewer's units: the model's lower left quarter, where the model draws nothing.
        ClientArrayTriangle after({0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f});
        m_model->addMesh(rightTriangle("hull", 64.0f, 64.0f));
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));
        m_model->setShading(smooth ? Shading::Smooth : Shading::Flat);
        m_model->setWireframeDrawn(wireframe);
        m_viewer->addToRenderList(&after);

        const QImage frame = m_viewer->grabFramebuffer();
        m_viewer->removeFromRenderList(&after);
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
        QCOMPARE(at(frame, -16, -16), QColor(0, 255, 0));
    }

    // A drawable before the model switches to clockwise fronts: the model still draws its
    // counter-clockwise triangles as fronts, and the next drawable finds clockwise again.
    void frontFaceIsForcedAndRestored()
    {
        FrontFaceProbe before(GL_CW);
        FrontFaceProbe after(0);
        m_viewer->removeFromRenderList(m_model.get());
        m_viewer->addToRenderList(&before);
        m_viewer->addToRenderList(m_model.get());
        m_viewer->addToRenderList(&after);
        m_model->addMesh(rightTriangle("hull", 64.0f, 64.0f));
        m_model->loadTexture(TexDiffuse, image("diffuse.png", kTexel));

        const QImage frame = m_viewer->grabFramebuffer();
        m_viewer->clearRenderList();
        QVERIFY2(showsTexel(frame, 16, 16), describe(frame, 16, 16));
        QCOMPARE(after.found, GLint(GL_CW));
    }

private:
    // A one-colour image file for the texture cache.
    QString image(const QString& name, const QColor& colour)
    {
        QImage picture(8, 8, QImage::Format_RGBA8888);
        picture.fill(colour);
        const QString path = QString::fromStdString(m_files.file(name.toStdString()));
        picture.save(path);
        return path;
    }

    // Grey, opaque in its left half and transparent in its right half.
    QString halfOpaqueMask()
    {
        QImage picture(8, 8, QImage::Format_RGBA8888);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixelColor(x, y, QColor(128, 128, 128, x < 4 ? 255 : 0));
        const QString path = QString::fromStdString(m_files.file("mask.png"));
        picture.save(path);
        return path;
    }

    // The pixel where the model point (x, y, 0) is drawn.
    QColor at(const QImage& frame, double x, double y) const
    {
        return frame.pixelColor(pixelOf(*m_viewer, x / kModelScale, y / kModelScale, 0.0));
    }

    // In the frame of the viewer, m_viewer's when none is named.
    bool showsTexel(const QImage& frame, double x, double y, const QtGLView* viewer = nullptr) const
    {
        constexpr int kTolerance = 16;
        const QPoint pixel = pixelOf(viewer ? *viewer : *m_viewer, x / kModelScale, y / kModelScale, 0.0);
        return colourDistance(frame, pixel.x(), pixel.y(), kTexel.redF(), kTexel.greenF(), kTexel.blueF())
               <= kTolerance;
    }

    static bool isGreyish(const QColor& colour)
    {
        return std::abs(colour.red() - colour.green()) < 20 && std::abs(colour.green() - colour.blue()) < 20;
    }

    const char* describe(const QImage& frame, double x, double y)
    {
        const QColor c = at(frame, x, y);
        m_description = QString("pixel of (%1, %2) is (%3, %4, %5)")
                            .arg(x)
                            .arg(y)
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue())
                            .toLatin1();
        return m_description.constData();
    }

    TempDir m_files;
    std::unique_ptr<QtGLView> m_viewer;
    std::unique_ptr<QKXM> m_model;
    QColor m_background;
    QByteArray m_description;
};

ORVA_GL_TEST_MAIN(QkxmRenderTest)
#include "qkxm_render_test.moc"
