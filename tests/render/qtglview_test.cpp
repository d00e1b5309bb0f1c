/*
 * Exercises the viewer through its public calls and judges it from grabbed frames, GL state and
 * the lifetime of its shader programs. One 400 x 400 viewer is made in initTestCase and shared by
 * most tests, so cleanup restores the render list and the overlay flags, while tests that load
 * shaders, start the animation or resize the scene undo that themselves. Pixel checks project a
 * point in viewer units with pixelOf and search a small neighbourhood, as grid and axes are thin.
 */
#include "gltestmain.h"
#include "screenquad.h"
#include "viewerfixture.h"

#include <QOpenGLShaderProgram>
#include <QPointer>

namespace {

// Adds a quarter grey to every pixel, so the centre's brightness counts the draws.
class CountingQuad : public IGLTexturedRenderable, public IGLShaderRenderable {
public:
    // With GL_ONE, GL_ONE blending the colour is added to what is already there. Depth testing is
    // off because a second quad at the same depth would fail the default less-than test and go
    // uncounted; lighting and texturing are off so that glColor3f alone sets the added amount.
    void render() override
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor3f(0.25f, 0.25f, 0.25f);
        drawScreenQuad();
        glPopAttrib();
    }
    // Shader hooks refuse, as the quad draws with fixed-function state only.
    bool initShader(int) override { return false; }
    bool bindShader(int) override { return false; }
    void releaseShader(int) override {}
    // Makes the inherited pointer readable, so that a test can see the viewer set and clear it.
    IGLShaderManager* attachedShaderManager() const { return shaderManager; }
};

const QString kVertex = QStringLiteral(":/data/shaders/pie3.vert");
const QString kFragment = QStringLiteral(":/data/shaders/pie3.frag");

// The directory macro has to be a string literal, since it is joined with "/render/" at compile
// time.
QString fixture(const char* name)
{
    return QStringLiteral(ORVA_TEST_DATA_DIR "/render/") + QLatin1String(name);
}

} // namespace

class QtGLViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_viewer = makeShownViewer(400, 400);
        QVERIFY(m_viewer);
    }

    // Qt Test runs this after each data row too, so flags set by one row don't reach the next.
    void cleanup()
    {
        m_viewer->clearRenderList();
        m_viewer->setGridIsDrawn(true);
        m_viewer->setAxisIsDrawn(true);
    }

    void gridAndAxesFollowTheirFlags_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("axes");
        QTest::newRow("both") << true << true;
        QTest::newRow("grid only") << true << false;
        QTest::newRow("axes only") << false << true;
        QTest::newRow("neither") << false << false;
    }

    void gridAndAxesFollowTheirFlags()
    {
        QFETCH(bool, grid);
        QFETCH(bool, axes);
        m_viewer->setGridIsDrawn(grid);
        m_viewer->setAxisIsDrawn(axes);
        const QImage image = m_viewer->grabFramebuffer();

        // 102 is 0.4 of 255; reds from 90 to 114 pass, and equal red and blue keep tinted pixels
        // out.
        const auto gridGrey = [](QColor c) { return std::abs(c.red() - 102) <= 12 && c.red() == c.blue(); };
        // Points on grid lines in the floor plane, clear of the axes.
        QCOMPARE(anyPixelNear(image, pixelOf(*m_viewer, 0.5, 0.0, 1.0), 2, gridGrey), grid);
        // With cells one unit wide, centred on the origin, lines run at plus and minus 0.5. The
        // point above lies on x = 0.5 and this one on z = -0.5, so both line directions are
        // covered.
        QCOMPARE(anyPixelNear(image, pixelOf(*m_viewer, -1.0, 0.0, -0.5), 2, gridGrey), grid);

        // Each arrow is tinted towards its own channel: +x red, +y green, -z blue.
        const auto dominant = [](int channel) {
            // The modulo picks the other two channels: for blue (2) they are 0 and 1. A pixel
            // (150, 100, 100) counts as red, while (100, 100, 100) has no dominant channel.
            return [channel](QColor c) {
                const int values[] = {c.red(), c.green(), c.blue()};
                return values[channel] > 60 && values[channel] > values[(channel + 1) % 3] + 20
                    && values[channel] > values[(channel + 2) % 3] + 20;
            };
        };
        QCOMPARE(anyPixelNear(image, pixelOf(*m_viewer, 2.0, 0.0, 0.0), 2, dominant(0)), axes);
        QCOMPARE(anyPixelNear(image, pixelOf(*m_viewer, 0.0, 2.0, 0.0), 2, dominant(1)), axes);
        QCOMPARE(anyPixelNear(image, pixelOf(*m_viewer, 0.0, 0.0, -2.5), 2, dominant(2)), axes);
    }

    void overlayLeavesLightingAsItFoundIt()
    {
        // The overlay runs after the scene; the library's next frame and any drawable in it
        // rely on lighting being restored.
        m_viewer->grabFramebuffer();
        // glIsEnabled answers for the current context, so it has to be the viewer's.
        m_viewer->makeCurrent();
        QVERIFY(glIsEnabled(GL_LIGHTING));
        QVERIFY(glIsEnabled(GL_TEXTURE_2D));
    }

    void drawableAddedTwiceIsDrawnTwice()
    {
        m_viewer->setGridIsDrawn(false);
        m_viewer->setAxisIsDrawn(false);
        CountingQuad quad;
        const QPoint centre(200, 200);

        // Two entries of one drawable add 0.25 twice, giving 0.5. Removing it once must take away
        // a single entry and leave 0.25, and clearing must leave the black background.
        m_viewer->addToRenderList(&quad);
        m_viewer->addToRenderList(&quad);
        QVERIFY(colourDistance(m_viewer->grabFramebuffer(), centre.x(), centre.y(), 0.5f, 0.5f, 0.5f) <= 2);

        m_viewer->removeFromRenderList(&quad);
        QVERIFY(colourDistance(m_viewer->grabFramebuffer(), centre.x(), centre.y(), 0.25f, 0.25f, 0.25f) <= 2);

        m_viewer->clearRenderList();
        QVERIFY(colourDistance(m_viewer->grabFramebuffer(), centre.x(), centre.y(), 0.0f, 0.0f, 0.0f) <= 2);
    }

    void renderListAttachesAndDestructionDetaches()
    {
        CountingQuad quad;
        {
            // The inner scope destroys this viewer while the quad is still alive to be inspected.
            QtGLView other;
            other.addToRenderList(&quad);
            QCOMPARE(quad.getTextureManager(), static_cast<IGLTextureManager*>(&other));
            QCOMPARE(quad.attachedShaderManager(), static_cast<IGLShaderManager*>(&other));
            // Removal from the list doesn't detach the managers. The quad is added again below so
            // that it is listed when the viewer is destroyed.
            other.removeFromRenderList(&quad);
            QCOMPARE(quad.getTextureManager(), static_cast<IGLTextureManager*>(&other));
            other.addToRenderList(&quad);
        }
        QVERIFY(!quad.hasTextureManager());
        QVERIFY(!quad.attachedShaderManager());
    }

    // The rows fail at successive stages: reading the vertex file, compiling the fragment source,
    // linking the pair. The third column is the message expected for that stage.
    void loadShaderFailureLeavesNoProgram_data()
    {
        QTest::addColumn<QString>("vertex");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing vertex file") << fixture("missing.vert") << kFragment
                                             << QStringLiteral("Error loading vertex shader:");
        QTest::newRow("fragment does not compile") << kVertex << fixture("broken.frag")
                                                   << QStringLiteral("Error loading fragment shader:");
        QTest::newRow("pair does not link") << fixture("nomain.vert") << kFragment
                                            << QStringLiteral("Error linking shaders:");
    }

    void loadShaderFailureLeavesNoProgram()
    {
        QFETCH(QString, vertex);
        QFETCH(QString, fragment);
        QFETCH(QString, problem);
        // A working program of the type must not survive a failed reload.
        QVERIFY(m_viewer->loadShader(SHADER_PIE3_EXTERNAL, kVertex, kFragment));
        // QPointer turns null when its object is destroyed, so the check below proves that the old
        // program was deleted and not merely forgotten.
        const QPointer<QOpenGLShaderProgram> before = m_viewer->getShader(SHADER_PIE3_EXTERNAL);

        // Starts after the successful load, so that only the failing one is captured.
        WarningCapture warnings;
        QVERIFY(!m_viewer->loadShader(SHADER_PIE3_EXTERNAL, vertex, fragment));
        QVERIFY(!m_viewer->hasShader(SHADER_PIE3_EXTERNAL));
        QVERIFY(!m_viewer->getShader(SHADER_PIE3_EXTERNAL));
        QVERIFY(before.isNull());
        // Qt's debug stream quotes the text and shows the line break as \n.
        const QStringList ours = warnings.containing("QtGLView::loadShader - ");
        // One failure gives one message of the viewer's own; filtering by prefix leaves out
        // whatever else was logged.
        QCOMPARE(ours.size(), 1);
        QVERIFY2(ours.first().startsWith("\"QtGLView::loadShader - " + problem + "\\n"), qPrintable(ours.first()));

        // A failed load must not block the type for later loads. Freeing it afterwards leaves
        // nothing for the next row.
        QVERIFY(m_viewer->loadShader(SHADER_PIE3_EXTERNAL, kVertex, kFragment));
        QVERIFY(m_viewer->getShader(SHADER_PIE3_EXTERNAL)->isLinked());
        m_viewer->freeShader(SHADER_PIE3_EXTERNAL);
    }

    void freeShaderDestroysTheProgram()
    {
        QVERIFY(m_viewer->loadShader(SHADER_PIE3, kVertex, kFragment));
        QVERIFY(m_viewer->hasShader(SHADER_PIE3));
        const QPointer<QOpenGLShaderProgram> program = m_viewer->getShader(SHADER_PIE3);
        QCOMPARE(program->parent(), m_viewer.get());

        m_viewer->freeShader(SHADER_PIE3);
        QVERIFY(program.isNull());
        QVERIFY(!m_viewer->hasShader(SHADER_PIE3));
        // Freeing a type that has no program, whether just freed or never loaded here, must be
        // harmless.
        m_viewer->freeShader(SHADER_PIE3);
        m_viewer->freeShader(7);
        QVERIFY(!m_viewer->hasShader(7));
    }

    void libraryTimersStillRun()
    {
        // The reload timer is the viewer's; the animation timer must still reach the library.
        QSignalSpy ticks(m_viewer.get(), &QGLViewer::animateNeeded);
        m_viewer->setAnimationPeriod(10);
        m_viewer->startAnimation();
        // Spins the event loop while waiting, without which no timer event would arrive.
        QTRY_VERIFY(ticks.count() > 0);
        m_viewer->stopAnimation();
    }

    void frameRateShortcutIsRemoved()
    {
        // In QGLViewer a shortcut of 0 means that no key is bound to the action.
        QCOMPARE(m_viewer->shortcut(QGLViewer::DISPLAY_FPS), 0u);
    }

    // The floor grid of 3 x 3 cells spans about the scene, whatever its size, in cells of a
    // power of two viewer units (128 model units make one).
    void gridFollowsTheSceneSize_data()
    {
        // Half the side of a cubic scene box, in viewer units.
        QTest::addColumn<double>("half");
        QTest::newRow("a 0.05-unit model") << 0.025 / 128.0;
        QTest::newRow("a 250-unit model") << 125.0 / 128.0;
        QTest::newRow("a 20,000-unit model") << 10000.0 / 128.0;
    }

    void gridFollowsTheSceneSize()
    {
        QFETCH(double, half);
        m_viewer->setSceneBox(qglviewer::Vec(-half, -half, -half), qglviewer::Vec(half, half, half));
        const double radius = m_viewer->sceneRadius();
        // The radius is half the cube's diagonal: for the 250-unit model, 0.977 * 1.732 = 1.69.
        QVERIFY(std::abs(radius - half * std::sqrt(3.0)) < 1e-6 * radius);
        const double cell = m_viewer->gridCellSize();
        // Rounding the exponent changes any value that isn't a power of two.
        QCOMPARE(std::exp2(std::round(std::log2(cell))), cell);
        // The bounds differ by a factor just over 2, so a power of two always fits. For radius
        // 1.69 the cell must lie between about 0.39 and 0.80, which leaves 0.5.
        QVERIFY2(3.0 * cell > 0.7 * radius && 3.0 * cell < 1.42 * radius, qPrintable(QString::number(cell)));

        m_viewer->showSceneFrom(QtGLView::ViewPoint::Start);
        m_viewer->setAxisIsDrawn(false);
        const QImage image = m_viewer->grabFramebuffer();
        const auto gridGrey = [](QColor c) { return std::abs(c.red() - 102) <= 12 && c.red() == c.blue(); };
        QVERIFY(anyPixelNear(image, pixelOf(*m_viewer, 0.5 * cell, 0.0, cell), 2, gridGrey));
        // The middle of a cell, half a cell from the nearest lines. It lies on the z axis, hence
        // the axes are off.
        QVERIFY(!anyPixelNear(image, pixelOf(*m_viewer, 0.0, 0.0, cell), 2, gridGrey));

        // Returns the shared viewer to its default scene, whose cell and radius are checked as
        // well.
        m_viewer->resetScene();
        QCOMPARE(m_viewer->gridCellSize(), 1.0f);
        QCOMPARE(m_viewer->sceneRadius(), 3.0);
    }

private:
    std::unique_ptr<QtGLView> m_viewer;
};

ORVA_GL_TEST_MAIN(QtGLViewTest)
#include "qtglview_test.moc"
