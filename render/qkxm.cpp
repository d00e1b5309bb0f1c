#include "qkxm.h"

#include "glfunctions.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"
#include "loadcheck.h"
#include "pie/piemodel.h"
#include "shadertype.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>

#include <iostream>
#include <vector>

namespace {

constexpr GLfloat kModelUnitsPerViewUnit = 128.0f;
constexpr kxm_texture_type_t kExtraSlots[] = {TexTCMask, TexNormalMap, TexSpecularMap};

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
    announceMeshes();
    return *this;
}

void QKXM::removeMesh(int index)
{
    KXM::removeMesh(index);
    announceMeshes();
}

void QKXM::addMesh(const Mesh& mesh)
{
    KXM::addMesh(mesh);
    announceMeshes();
}

void QKXM::clear()
{
    KXM::clear();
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

void QKXM::animate() {}

bool QKXM::bindTextures(QOpenGLFunctions_2_1& gl, int type)
{
    const std::uint32_t diffuse = textureId(TexDiffuse);
    if (diffuse == 0)
        return false;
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

void QKXM::render()
{
    // Without the 2.1 entry points (no current context) there is nothing to draw into.
    QOpenGLFunctions_2_1* gl = currentGLFunctions();
    if (!gl)
        return;

    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

    const GLfloat toView = 1.0f / kModelUnitsPerViewUnit;
    glScalef(toView, toView, toView);
    glColor3f(1.0f, 1.0f, 1.0f);

    if (bindTextures(*gl, activeShader))
        bindShader(activeShader);

    gl->glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    const bool windingChanged = frontFace != GL_CCW;
    if (windingChanged)
        glFrontFace(GL_CCW);

    const Vertex<float> factors = previewFactors();
    if (activeMesh < 0)
        glScalef(factors.x, factors.y, factors.z);

    for (int i = 0; i < meshCount(); ++i) {
        const Mesh& mesh = meshes[static_cast<std::size_t>(i)];
        if (!isDrawable(mesh))
            continue;
        const bool scaledAlone = i == activeMesh;
        if (scaledAlone) {
            glPushMatrix();
            glScalef(factors.x, factors.y, factors.z);
        }
        if (!materials.empty()) {
            const KXMMaterial& material = materials.front();
            glMaterialfv(GL_FRONT, GL_EMISSION, material.emission);
            glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
            glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
            glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
        }
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.getTextureArrays().front().data());
        glVertexPointer(3, GL_FLOAT, 0, mesh.getVertices().data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.faceCount() * 3), GL_UNSIGNED_SHORT,
                       mesh.getIndices().data());
        if (scaledAlone)
            glPopMatrix();
    }

    if (windingChanged)
        glFrontFace(static_cast<GLenum>(frontFace));

    releaseShader(activeShader);
    unbindTextures(*gl, activeShader);

    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
