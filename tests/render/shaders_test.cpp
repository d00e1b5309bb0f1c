/*
 * Draws a quad through the two shader pairs and compares the centre pixel with a colour worked out
 * by hand. Each data row is a ShaderSetup; the test copies it into m_quad, fetches the program of
 * its type, writes its four colours as solid textures and grabs a frame, in which the viewer calls
 * ShaderQuad::render. The quad stays in the shared viewer's render list, so its program and
 * textures must be in place before a frame is drawn.
 */
#include "gltestmain.h"
#include "screenquad.h"
#include "viewerfixture.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>
#include <QVector3D>
#include <QVector4D>

#include <array>

namespace {

constexpr int kSize = 128;
// The quad lies at eye depth -0.9 so that the eye vector is defined and points along +z.
constexpr GLfloat kQuadDepth = -0.9f;

// Everything a frame of the PIE3 pair depends on. Light 0 has grey ambient 0.2 and diffuse
// 0.6; the material is white for ambient and diffuse.
struct ShaderSetup {
    int type = SHADER_PIE3;
    // Solid colours for texture units 0 to 3, in this order.
    QColor diffuse, mask, normalMap, specularMap;
    int tcmask = 0, normalmap = 0, specularmap = 0, fogEnabled = 0;
    QVector4D teamcolour;
    QVector3D lightPosition;
    QVector3D normal{0.0f, 0.0f, 1.0f};
    // Zero by default, so rows that don't set them expect ambient and diffuse light alone.
    float lightSpecular = 0.0f, materialSpecular = 0.0f, shininess = 0.0f;
};

// Alpha defaults to 1, which as the w of a light position makes the light positional. The array is
// a temporary, so its data() may be used only within the same call expression.
std::array<GLfloat, 4> rgba(float r, float g, float b, float a = 1.0f)
{
    return {r, g, b, a};
}

// Draws the screen-filling quad with the program of the setup's type and its textures on
// units 0-3, with blending and alpha test off so the fragment colour is what is stored.
class ShaderQuad : public IGLRenderable {
public:
    ShaderSetup setup;
    std::array<GLuint, 4> textures{};
    // Borrowed from the viewer, and set anew for each row.
    QOpenGLShaderProgram* program = nullptr;

    void render() override
    {
        QOpenGLFunctions_2_1* gl = currentGLFunctions();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);

        // GL transforms a light position by the modelview matrix current at the call. Under the
        // identity, lightPosition is therefore in eye coordinates.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const auto position = rgba(setup.lightPosition.x(), setup.lightPosition.y(), setup.lightPosition.z());
        glLightfv(GL_LIGHT0, GL_POSITION, position.data());
        glPopMatrix();
        glLightfv(GL_LIGHT0, GL_AMBIENT, rgba(0.2f, 0.2f, 0.2f).data());
        glLightfv(GL_LIGHT0, GL_DIFFUSE, rgba(0.6f, 0.6f, 0.6f).data());
        const float s = setup.lightSpecular;
        glLightfv(GL_LIGHT0, GL_SPECULAR, rgba(s, s, s).data());
        glMaterialfv(GL_FRONT, GL_AMBIENT, rgba(1.0f, 1.0f, 1.0f).data());
        glMaterialfv(GL_FRONT, GL_DIFFUSE, rgba(1.0f, 1.0f, 1.0f).data());
        const float m = setup.materialSpecular;
        glMaterialfv(GL_FRONT, GL_SPECULAR, rgba(m, m, m).data());
        glMaterialf(GL_FRONT, GL_SHININESS, setup.shininess);
        // Whether fog is applied is decided by the fogEnabled uniform below; GL_FOG itself isn't
        // enabled here.
        glFogf(GL_FOG_START, -1.9f);
        glFogf(GL_FOG_END, 0.1f);
        glFogfv(GL_FOG_COLOR, rgba(0.0f, 1.0f, 0.0f).data());

        for (int unit = 0; unit < 4; ++unit) {
            gl->glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures[unit]);
        }
        gl->glActiveTexture(GL_TEXTURE0);

        // Uniform values go to the bound program, so binding comes first. Qt ignores names a
        // program doesn't have, which lets both pairs share these calls.
        program->bind();
        for (int unit = 0; unit < 4; ++unit)
            program->setUniformValue(qPrintable(QStringLiteral("Texture%1").arg(unit)), unit);
        program->setUniformValue("teamcolour", setup.teamcolour);
        program->setUniformValue("tcmask", setup.tcmask);
        program->setUniformValue("normalmap", setup.normalmap);
        program->setUniformValue("specularmap", setup.specularmap);
        program->setUniformValue("fogEnabled", setup.fogEnabled);
        glColor3f(1.0f, 1.0f, 1.0f);
        // drawScreenQuad loads identity matrices, so the normal isn't rotated and the depth is an
        // eye depth.
        glNormal3f(setup.normal.x(), setup.normal.y(), setup.normal.z());
        drawScreenQuad(kQuadDepth);
        // The attribute stack doesn't cover the current program, so it is released separately.
        program->release();
        glPopAttrib();
    }
};

} // namespace

// Lets QTest carry the struct in a data column. The macro specialises a global template and so has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ShaderSetup)

class ShadersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_viewer = makeShownViewer(kSize, kSize);
        QVERIFY(m_viewer);
        QVERIFY(m_textures.isValid());
        m_viewer->setGridIsDrawn(false);
        m_viewer->setAxisIsDrawn(false);
        QVERIFY(m_viewer->loadShader(SHADER_PIE3, ":/data/shaders/pie3.vert", ":/data/shaders/pie3.frag"));
        QVERIFY(m_viewer->loadShader(SHADER_PIE3_EXTERNAL, ORVA_TEST_DATA_DIR "/render/external.vert",
                                     ORVA_TEST_DATA_DIR "/render/external.frag"));
        m_viewer->addToRenderList(&m_quad);
    }

    void fragmentColourFollowsTheLightingAndTeamColour_data()
    {
        QTest::addColumn<ShaderSetup>("setup");
        QTest::addColumn<QVector3D>("expected");

        const QColor texel = QColor::fromRgbF(0.4, 0.2, 0.8);
        const QVector3D front(0.0f, 0.0f, 1000.0f);
        const QVector3D above(0.0f, 1000.0f, 0.0f);
        // The base that the rows copy and then alter, lit head-on with the effects switched off.
        ShaderSetup lit;
        lit.diffuse = texel;
        lit.mask = QColor::fromRgbF(1.0, 1.0, 1.0, 1.0);
        lit.normalMap = QColor::fromRgbF(0.5, 0.5, 1.0);
        lit.specularMap = QColor::fromRgbF(0.2, 0.6, 0.4);
        lit.teamcolour = QVector4D(1.0f, 0.0f, 0.0f, 1.0f);
        lit.lightPosition = front;
        // Ambient 0.2 plus diffuse 0.6 at normal incidence.
        const QVector3D fullyLit = QVector3D(0.4f, 0.2f, 0.8f) * 0.8f;
        const QVector3D ambientOnly = QVector3D(0.4f, 0.2f, 0.8f) * 0.2f;

        QTest::newRow("tcmask 0 ignores the mask") << lit << fullyLit;

        ShaderSetup row = lit;
        row.tcmask = 1;
        row.mask.setAlphaF(0.0);
        QTest::newRow("transparent mask leaves the texel") << row << fullyLit;

        row = lit;
        row.tcmask = 1;
        // The shift is 0.5 - 0.5 = 0 in each channel, so even an opaque mask changes nothing.
        row.teamcolour = QVector4D(0.5f, 0.5f, 0.5f, 0.5f);
        QTest::newRow("neutral team colour leaves the texel") << row << fullyLit;

        row = lit;
        row.tcmask = 1;
        // Shifts of 0.1, -0.1 and 0.2 turn (0.4, 0.2, 0.8) into (0.5, 0.1, 1.0), which is then lit
        // by 0.8.
        row.teamcolour = QVector4D(0.6f, 0.4f, 0.7f, 1.0f);
        QTest::newRow("opaque mask shifts by colour minus one half") << row << QVector3D(0.5f, 0.1f, 1.0f) * 0.8f;

        // Keeps the previous team colour and scales its shift by 0.6: 0.4 + 0.06, 0.2 - 0.06 and
        // 0.8 + 0.12.
        row.mask.setAlphaF(0.6);
        QTest::newRow("mask alpha weights the shift") << row << QVector3D(0.46f, 0.14f, 0.92f) * 0.8f;

        row = lit;
        row.lightPosition = QVector3D(0.0f, 0.0f, -1000.0f);
        // Specular is on here, so the row also shows that a light behind the surface adds no
        // highlight.
        row.lightSpecular = 0.4f;
        row.materialSpecular = 1.0f;
        QTest::newRow("light from behind leaves only ambient") << row << ambientOnly;

        row = lit;
        row.normalmap = 1;
        // This light is at right angles to the vertex normal, so full diffuse light can come only
        // from the mapped normal. The next row keeps the light and drops the map, which leaves
        // ambient.
        row.lightPosition = above;
        QTest::newRow("normal map (0.5, 0.5, 1) faces up") << row << fullyLit;

        row.normalmap = 0;
        QTest::newRow("without the map the vertex normal counts") << row << ambientOnly;

        // Light 60 degrees off the normal: diffuse 0.6 * cos 60, specular 0.4 * cos^2 60.
        row = lit;
        row.diffuse = Qt::white;
        // 500 / 1000 is cos 60. The sum is 0.2 + 0.3 + 0.1 = 0.6; a highlight taken from the half
        // vector, 30 degrees off the normal, would give 0.8 instead.
        row.lightPosition = QVector3D(0.0f, 866.0f, 500.0f);
        row.lightSpecular = 0.4f;
        row.materialSpecular = 1.0f;
        row.shininess = 2.0f;
        QTest::newRow("specular highlight raised to the shininess") << row << QVector3D(0.6f, 0.6f, 0.6f);

        row = lit;
        row.fogEnabled = 1;
        // Fog from -1.9 to 0.1 at clip depth -0.9: half fog colour (green), half lit texel.
        QTest::newRow("linear fog on the clip depth") << row << (fullyLit + QVector3D(0.0f, 1.0f, 0.0f)) * 0.5f;

        row = lit;
        row.type = SHADER_PIE3_EXTERNAL;
        // The expected colour is the map's own, without any light factor.
        row.specularmap = 1;
        QTest::newRow("external pair receives the specular map") << row << QVector3D(0.2f, 0.6f, 0.4f);
    }

    void fragmentColourFollowsTheLightingAndTeamColour()
    {
        QFETCH(ShaderSetup, setup);
        QFETCH(QVector3D, expected);
        m_quad.setup = setup;
        m_quad.program = m_viewer->getShader(setup.type);
        QVERIFY(m_quad.program);
        const QColor colours[] = {setup.diffuse, setup.mask, setup.normalMap, setup.specularMap};
        // The same four file names are rewritten for each row, so the textures of the previous row
        // are dropped first.
        m_viewer->deleteAllTextures();
        for (int unit = 0; unit < 4; ++unit) {
            const QString file = writeSolidPng(m_textures, QStringLiteral("unit%1.png").arg(unit), colours[unit]);
            m_quad.textures[unit] = m_viewer->createTexture(file).id;
            QVERIFY(m_quad.textures[unit] != 0);
        }

        const QImage image = m_viewer->grabFramebuffer();
        const int distance = colourDistance(image, kSize / 2, kSize / 2, expected.x(), expected.y(), expected.z());
        // Three steps of 255 allow for rounding: a texel of 0.5, for instance, has no exact 8-bit
        // value.
        QVERIFY2(distance <= 3, qPrintable(QStringLiteral("probed %1, %2 steps away")
                                               .arg(image.pixelColor(kSize / 2, kSize / 2).name()).arg(distance)));
    }

    void stretchIsZeroUntilSet()
    {
        // Nothing in the system sets stretch, so the pair must leave positions alone.
        QOpenGLShaderProgram* program = m_viewer->getShader(SHADER_PIE3);
        m_viewer->makeCurrent();
        const GLint location = program->uniformLocation("stretch");
        // A location of -1 would mean that the linked program has no active uniform of this name.
        QVERIFY(location >= 0);
        // Starts off zero, so that a query that wrote nothing can't pass.
        GLfloat value = -1.0f;
        // Reads the value stored in the program object, which needn't be bound. Linking sets
        // uniforms to zero.
        currentGLFunctions()->glGetUniformfv(program->programId(), location, &value);
        QCOMPARE(value, 0.0f);
    }

private:
    std::unique_ptr<QtGLView> m_viewer;
    // Holds the generated PNG files and deletes them on destruction.
    QTemporaryDir m_textures;
    ShaderQuad m_quad;
};

ORVA_GL_TEST_MAIN(ShadersTest)
#include "shaders_test.moc"
