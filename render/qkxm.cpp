#include "qkxm.h"

#include "glfunctions.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"
#include "loadcheck.h"
#include "pie/piemodel.h"
#include "shadertype.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

constexpr GLfloat kModelUnitsPerViewUnit = 128.0f;
constexpr kxm_texture_type_t kExtraSlots[] = {TexTCMask, TexNormalMap, TexSpecularMap};
// Until meshes carry a playback rate of their own, every texture animation runs at this one.
constexpr int kDefaultFramePeriodMs = 100;

// A mid grey that light and shadow both change visibly: an untextured mesh shows its shape.
constexpr KXMMaterial kNeutralMaterial = {
    {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f},
    {0.3f, 0.3f, 0.3f, 1.0f}, 24.0f,
};
const GLfloat kWireframeColour[] = {0.08f, 0.08f, 0.08f};
const GLfloat kHighlightColour[] = {1.0f, 0.65f, 0.1f};

bool usesPie3Program(int type)
{
    return type == SHADER_PIE3 || type == SHADER_PIE3_EXTERNAL;
}

// The arrays render() hands to OpenGL: the first texture-coordinate set per vertex, and
// indices inside the vertex array. The load checks guarantee this for every file read, but
// addMesh takes any mesh.
bool isDrawable(const Mesh& mesh)
{
    return mesh.textureArrayCount() > 0 && mesh.getTextureArrays().front().size() == mesh.vertexCount()
           && mesh.vertexCount() <= kMaxMeshVertices && mesh.isValid();
}

void applyMaterial(const KXMMaterial& material)
{
    glMaterialfv(GL_FRONT, GL_EMISSION, material.emission);
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
}

// With the vertex (and other) array pointers set to the mesh's arrays.
void drawTriangles(const DisplayMesh& shown)
{
    if (shown.isIndexed)
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shown.triangles.size() * 3), GL_UNSIGNED_SHORT,
                       shown.triangles.data());
    else
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shown.positions.size()));
}

} // namespace

QKXM::QKXM(QObject* parent) : QObject(parent) {}

QKXM::~QKXM()
{
    clear();
}

QKXM& QKXM::operator=(const KXM& other)
{
    // Copied first: other may be this model's own container.
    KXM copy(other);
    clear();
    KXM::operator=(std::move(copy));
    markDisplayStale();
    announceMeshes();
    return *this;
}

void QKXM::mirror(int axis, int meshIndex)
{
    KXM::mirror(axis, meshIndex);
    markDisplayStale();
}

void QKXM::reverseWindings(int meshIndex)
{
    KXM::reverseWindings(meshIndex);
    markDisplayStale();
}

void QKXM::scale(float x, float y, float z, int meshIndex)
{
    KXM::scale(x, y, z, meshIndex);
    markDisplayStale();
}

void QKXM::removeMesh(int index)
{
    KXM::removeMesh(index);
    markDisplayStale();
    announceMeshes();
}

void QKXM::addMesh(const Mesh& mesh)
{
    KXM::addMesh(mesh);
    markDisplayStale();
    announceMeshes();
}

void QKXM::clear()
{
    KXM::clear();
    markDisplayStale();
    unloadTextures();
    scaleXYZ = scaleX = scaleY = scaleZ = 1.0f;
    activeMesh = -1;
    transformPending = false;
    announceMeshes();
}

void QKXM::announceMeshes()
{
    QStringList names;
    for (const Mesh& mesh : meshes)
        names << QString::fromLatin1(mesh.getName().c_str());
    emit meshCountChanged(meshCount(), names);
}

Vertex<float> QKXM::previewFactors() const
{
    return {scaleXYZ * scaleX, scaleXYZ * scaleY, scaleXYZ * scaleZ};
}

void QKXM::applyPendingTransformTo(KXM& other) const
{
    if (!transformPending)
        return;
    const Vertex<float> factors = previewFactors();
    other.scale(factors.x, factors.y, factors.z, activeMesh);
}

template <typename Exporter>
auto QKXM::withPreviewApplied(Exporter exporter) const
{
    if (!transformPending)
        return exporter(model());
    KXM copy(model());
    applyPendingTransformTo(copy);
    return exporter(static_cast<const KXM&>(copy));
}

bool QKXM::finishImport(bool imported, const char* operation)
{
    markDisplayStale();
    std::string problem;
    if (imported && !checkLoadedModel(*this, problem))
        std::cerr << "QKXM::" << operation << " - " << problem;
    if (!imported || !problem.empty()) {
        clear();
        return false;
    }
    announceMeshes();
    return true;
}

bool QKXM::importFromOBJ(std::istream& in)
{
    return finishImport(KXM::importFromOBJ(in), "importFromOBJ");
}

bool QKXM::importFrom3ds(const std::string& path)
{
    return finishImport(KXM::importFrom3ds(path), "importFrom3ds");
}

Pie3Model QKXM::toPie3Model() const
{
    // Qualified: exported may be this model, whose virtual conversion is this function.
    return withPreviewApplied([](const KXM& exported) { return exported.KXM::toPie3Model(); });
}

SaveResult QKXM::saveAs(const QString& fileName) const
{
    return withPreviewApplied([&fileName](const KXM& exported) { return saveModelFile(fileName, exported); });
}

void QKXM::setScaleXYZ(GLfloat xyz)
{
    scaleXYZ = xyz;
    transformPending = true;
}

void QKXM::setScaleX(GLfloat x)
{
    scaleX = x;
    transformPending = true;
}

void QKXM::setScaleY(GLfloat y)
{
    scaleY = y;
    transformPending = true;
}

void QKXM::setScaleZ(GLfloat z)
{
    scaleZ = z;
    transformPending = true;
}

void QKXM::slotMirrorAxis(int axis)
{
    mirror(axis, activeMesh);
}

void QKXM::setActiveMesh(int mesh)
{
    activeMesh = mesh;
}

void QKXM::applyTransformations()
{
    const Vertex<float> factors = previewFactors();
    scale(factors.x, factors.y, factors.z, activeMesh);
    scaleXYZ = scaleX = scaleY = scaleZ = 1.0f;
    transformPending = false;
}

std::uint32_t QKXM::textureId(kxm_texture_type_t slot) const
{
    const auto found = textureIds.find(slot);
    return found == textureIds.end() ? 0 : found->second;
}

void QKXM::loadTexture(kxm_texture_type_t slot, const QString& fileName)
{
    unloadTexture(slot);
    textureIds[slot] = createTexture(fileName).getId();
}

void QKXM::unloadTexture(kxm_texture_type_t slot)
{
    const auto found = textureIds.find(slot);
    // Id 0 is no hold: releasing it would take a hold from whichever cache entry has id 0
    // (an image that could not be read).
    if (found == textureIds.end() || found->second == 0)
        return;
    deleteTexture(found->second);
    found->second = 0;
}

bool QKXM::hasTexture(kxm_texture_type_t slot) const
{
    return textureId(slot) != 0;
}

void QKXM::unloadTextures()
{
    for (auto& [slot, id] : textureIds) {
        if (id == 0)
            continue;
        deleteTexture(id);
        id = 0;
    }
}

void QKXM::getTextureNames(QMap<kxm_texture_type_t, QString>& names) const
{
    names.clear();
    for (const auto& [slot, name] : textures) {
        if (!name.empty())
            names.insert(slot, QString::fromLatin1(name.c_str()));
    }
}

void QKXM::setTextureManager(IGLTextureManager* manager)
{
    std::vector<std::pair<kxm_texture_type_t, QString>> moved;
    for (auto& [slot, id] : textureIds) {
        if (id == 0)
            continue;
        moved.emplace_back(slot, getTextureFileName(id));
        deleteTexture(id);
        id = 0;
    }
    IGLTexturedRenderable::setTextureManager(manager);
    for (const auto& [slot, fileName] : moved)
        textureIds[slot] = createTexture(fileName).getId();
}

bool QKXM::initShader(int type)
{
    QOpenGLShaderProgram* program = shaderManager ? shaderManager->getShader(type) : nullptr;
    if (!program)
        return false;
    program->bind();
    if (usesPie3Program(type)) {
        program->setUniformValue("Texture0", 0);
        program->setUniformValue("Texture1", 1);
        program->setUniformValue("Texture2", 2);
        program->setUniformValue("Texture3", 3);
        program->setUniformValue("fogEnabled", 0);
    }
    program->release();
    return true;
}

bool QKXM::bindShader(int type)
{
    QOpenGLShaderProgram* program = shaderManager ? shaderManager->getShader(type) : nullptr;
    if (!program)
        return false;
    program->bind();
    if (usesPie3Program(type)) {
        if (hasTexture(TexTCMask)) {
            program->setUniformValue("tcmask", 1);
            program->setUniformValue("teamcolour", static_cast<GLfloat>(teamColour.redF()),
                                     static_cast<GLfloat>(teamColour.greenF()),
                                     static_cast<GLfloat>(teamColour.blueF()),
                                     static_cast<GLfloat>(teamColour.alphaF()));
        } else {
            program->setUniformValue("tcmask", 0);
        }
        program->setUniformValue("normalmap", hasTexture(TexNormalMap) ? 1 : 0);
        program->setUniformValue("specularmap", hasTexture(TexSpecularMap) ? 1 : 0);
    }
    return true;
}

void QKXM::releaseShader(int type)
{
    if (!shaderManager)
        return;
    if (QOpenGLShaderProgram* program = shaderManager->getShader(type))
        program->release();
    else if (QOpenGLFunctions_2_1* gl = currentGLFunctions())
        gl->glUseProgram(0);
}

void QKXM::useFixedPipeline()
{
    releaseShader(activeShader);
    activeShader = SHADER_FIXED_PIPELINE;
}

QString QKXM::shaderTypeName(int type)
{
    switch (type) {
    case SHADER_FIXED_PIPELINE:
        return tr("Fixed pipeline");
    case SHADER_PIE3:
        return tr("PIE3 shader");
    case SHADER_PIE3_EXTERNAL:
        return tr("PIE3 shader (external)");
    }
    return tr("Unknown!");
}

void QKXM::setShading(Shading shading)
{
    if (shading == m_shading)
        return;
    m_shading = shading;
    markDisplayStale();
}

int QKXM::framePeriodMs(const Mesh& mesh)
{
    // The game's playback rate is the time a frame shows, in milliseconds; a mesh takes that
    // of its first animated triangle, and a mesh of sets without one (glTF, KXM) the default.
    for (const std::optional<TextureAnimation>& animation : mesh.gameData().triangleAnimations) {
        if (animation && animation->playbackRate > 0)
            return static_cast<int>(std::min<std::uint32_t>(animation->playbackRate, 60000));
    }
    return kDefaultFramePeriodMs;
}

void QKXM::animate()
{
    ++m_animationTicks;
}

bool QKXM::isAnimated() const
{
    for (const Mesh& mesh : meshes)
        if (mesh.textureArrayCount() > 1 && isDrawable(mesh))
            return true;
    return false;
}

void QKXM::rewind()
{
    m_animationTicks = 0;
}

int QKXM::drawnTextureSet(int meshIndex) const
{
    const Mesh& mesh = KXM::getMesh(meshIndex);
    const auto sets = static_cast<long long>(mesh.textureArrayCount());
    if (sets < 2)
        return 0;
    const long long elapsedMs = m_animationTicks * kAnimationTickMs;
    return static_cast<int>((elapsedMs / framePeriodMs(mesh)) % sets);
}

Vertex<float> QKXM::factorsFor(int meshIndex) const
{
    if (activeMesh < 0 || meshIndex == activeMesh)
        return previewFactors();
    return {1.0f, 1.0f, 1.0f};
}

bool QKXM::drawnBounds(Vertex<float>& min, Vertex<float>& max) const
{
    bool found = false;
    for (int i = 0; i < meshCount(); ++i) {
        const Mesh& mesh = meshes[static_cast<std::size_t>(i)];
        if (!isDrawable(mesh))
            continue;
        const Vertex<float> f = factorsFor(i);
        for (const Vertex<float>& vertex : mesh.getVertices()) {
            const Vertex<float> p{vertex.x * f.x / kModelUnitsPerViewUnit, vertex.y * f.y / kModelUnitsPerViewUnit,
                                  vertex.z * f.z / kModelUnitsPerViewUnit};
            if (!found) {
                min = max = p;
                found = true;
                continue;
            }
            min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
    }
    return found;
}

QVector<IGLMarkedRenderable::Marker> QKXM::markers() const
{
    int meshesWithConnectors = 0;
    for (const Mesh& mesh : meshes)
        if (mesh.connectorCount() > 0)
            ++meshesWithConnectors;

    QVector<Marker> found;
    for (int i = 0; i < meshCount(); ++i) {
        const Mesh& mesh = meshes[static_cast<std::size_t>(i)];
        const Vertex<float> f = factorsFor(i);
        for (std::size_t j = 0; j < mesh.connectorCount(); ++j) {
            const KXMConnector& connector = mesh.getConnectors()[j];
            Marker marker;
            marker.x = connector.x * f.x / kModelUnitsPerViewUnit;
            marker.y = connector.y * f.y / kModelUnitsPerViewUnit;
            marker.z = connector.z * f.z / kModelUnitsPerViewUnit;
            marker.label = meshesWithConnectors > 1 ? QStringLiteral("%1:%2").arg(i + 1).arg(j) : QString::number(j);
            found.append(marker);
        }
    }
    return found;
}

void QKXM::updateDisplay()
{
    if (!m_displayIsStale)
        return;
    m_display.clear();
    m_display.reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        m_display.push_back(isDrawable(mesh) ? makeDisplayMesh(mesh, m_shading) : DisplayMesh{});
    m_displayIsStale = false;
}

bool QKXM::bindTextures(QOpenGLFunctions_2_1& gl, int type)
{
    const std::uint32_t diffuse = textureId(TexDiffuse);
    if (diffuse == 0) {
        // Texturing is on from the viewer's set-up, and unit 0 still holds whatever was bound
        // last (another model's page, or the cache's latest upload): it would show through.
        gl.glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        return false;
    }
    gl.glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, diffuse);
    if (usesPie3Program(type)) {
        for (const kxm_texture_type_t slot : kExtraSlots) {
            const std::uint32_t id = textureId(slot);
            if (id == 0)
                continue;
            gl.glActiveTexture(GL_TEXTURE0 + slot);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, id);
        }
    }
    return true;
}

void QKXM::unbindTextures(QOpenGLFunctions_2_1& gl, int type)
{
    if (usesPie3Program(type)) {
        for (const kxm_texture_type_t slot : {TexSpecularMap, TexNormalMap, TexTCMask}) {
            gl.glActiveTexture(GL_TEXTURE0 + slot);
            glDisable(GL_TEXTURE_2D);
        }
    }
    gl.glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

void QKXM::drawMeshes(bool textured)
{
    for (int i = 0; i < meshCount(); ++i) {
        const DisplayMesh& shown = m_display[static_cast<std::size_t>(i)];
        if (shown.textureSets.empty())
            continue;
        const Vertex<float> factors = factorsFor(i);
        glPushMatrix();
        glScalef(factors.x, factors.y, factors.z);
        if (!textured)
            applyMaterial(kNeutralMaterial);
        else if (!materials.empty())
            applyMaterial(materials.front());
        glTexCoordPointer(2, GL_FLOAT, 0, shown.textureSets[static_cast<std::size_t>(drawnTextureSet(i))].data());
        glNormalPointer(GL_FLOAT, 0, shown.normals.data());
        glVertexPointer(3, GL_FLOAT, 0, shown.positions.data());
        drawTriangles(shown);
        glPopMatrix();
    }
}

void QKXM::drawOutlines()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (int i = 0; i < meshCount(); ++i) {
        const DisplayMesh& shown = m_display[static_cast<std::size_t>(i)];
        const bool selected = m_activeMeshHighlighted && i == activeMesh;
        if (shown.textureSets.empty() || (!m_wireframeDrawn && !selected))
            continue;
        glColor3fv(selected ? kHighlightColour : kWireframeColour);
        glLineWidth(selected ? 2.0f : 1.0f);
        const Vertex<float> factors = factorsFor(i);
        glPushMatrix();
        glScalef(factors.x, factors.y, factors.z);
        glVertexPointer(3, GL_FLOAT, 0, shown.positions.data());
        drawTriangles(shown);
        glPopMatrix();
    }
}

void QKXM::render()
{
    // Without the 2.1 entry points (no current context) there is nothing to draw into.
    QOpenGLFunctions_2_1* gl = currentGLFunctions();
    if (!gl)
        return;
    updateDisplay();

    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

    const GLfloat toView = 1.0f / kModelUnitsPerViewUnit;
    glScalef(toView, toView, toView);
    // The scale to the viewer's units (and the preview's) changes the normals' length too.
    glEnable(GL_NORMALIZE);
    glColor3f(1.0f, 1.0f, 1.0f);

    const bool textured = bindTextures(*gl, activeShader);
    if (textured)
        bindShader(activeShader);

    gl->glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    const bool windingChanged = frontFace != GL_CCW;
    if (windingChanged)
        glFrontFace(GL_CCW);

    const bool outlined = m_wireframeDrawn || (m_activeMeshHighlighted && activeMesh >= 0 && activeMesh < meshCount());
    if (outlined) {
        // The lines drawn over the faces win the depth test against them.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    drawMeshes(textured);

    releaseShader(activeShader);
    unbindTextures(*gl, activeShader);
    if (outlined)
        drawOutlines();

    if (windingChanged)
        glFrontFace(static_cast<GLenum>(frontFace));

    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
