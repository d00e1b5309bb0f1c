/*
 * Draws a model's meshes with OpenGL and answers geometric questions about the same picture: its
 * bounds, connectors, points and the triangle a ray meets. render() refreshes the GPU buffers,
 * draws the faces, then the outlines, then the selected and hovered triangles. Drawing and picking
 * both take a level's pose from drawnPose() and its factors from the preview, so what can be
 * picked stays in step with what is seen. A change to the geometry has to go through markStale(),
 * since the buffers are indexed by mesh number. Texture ids are counted holds on the texture
 * manager, with 0 meaning none.
 */
#include "modeldrawing.h"

#include "glfunctions.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"
#include "shadertype.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <array>
#include <optional>
#include <vector>

namespace {

// The value of a slot doubles as its texture unit: bindTextures() adds it to GL_TEXTURE0, and the
// samplers set in initShader() have to agree with that numbering.
constexpr kxm_texture_type_t kExtraSlots[] = {TexTCMask, TexNormalMap, TexSpecularMap};

// A mid grey that light and shadow both change visibly: an untextured mesh shows its shape.
constexpr KXMMaterial kNeutralMaterial = {
    {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.75f, 0.75f, 0.75f, 1.0f},
    {0.3f, 0.3f, 0.3f, 1.0f}, 24.0f,
};
const GLfloat kWireframeColour[] = {0.08f, 0.08f, 0.08f};
const GLfloat kHighlightColour[] = {1.0f, 0.65f, 0.1f};
const GLfloat kHoveredFill[] = {1.0f, 0.65f, 0.1f, 1.0f};
// Half over the face, so that the page stays visible under a selection.
const GLfloat kSelectedFill[] = {0.1f, 0.45f, 1.0f, 0.6f};

// Both types take the same uniforms; the extra texture units are used for these two alone.
bool usesPie3Program(int type)
{
    return type == SHADER_PIE3 || type == SHADER_PIE3_EXTERNAL;
}

// The arrays render() hands to OpenGL: the first texture-coordinate set per vertex, and
// indices inside the vertex array. The load checks guarantee this for every file read, but
// addMesh takes any mesh.
bool isDrawable(const Mesh& mesh)
{
    // The count is tested first because front() on an empty list is undefined. Code that follows
    // mesh indices in this class checks isDrawable() beforehand, so it can index the vertices
    // without a range test.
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

Vertex<float> minus(const Vertex<float>& a, const Vertex<float>& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vertex<float> cross(const Vertex<float>& a, const Vertex<float>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vertex<float>& a, const Vertex<float>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The distance along the ray (in lengths of direction) at which it meets the triangle; none
// when it passes by, runs along its plane or meets it behind the origin.
// Where a ray meets a triangle: its distance along the direction, and the weights of the
// second and third corners (the first weighs 1 - u - v).
struct RayHit {
    float distance;
    float u;
    float v;
};

// Solves for the two edge weights first and leaves as soon as one falls outside the triangle. From
// (0.25, 0.25, 1) along (0, 0, -1), the triangle (0,0,0), (1,0,0), (0,1,0) gives determinant 1, u
// = 0.25, v = 0.25 and distance 1.
std::optional<RayHit> rayHits(const Vertex<float>& origin, const Vertex<float>& direction,
                              const std::array<Vertex<float>, 3>& corners)
{
    const Vertex<float> edge1 = minus(corners[1], corners[0]);
    const Vertex<float> edge2 = minus(corners[2], corners[0]);
    const Vertex<float> p = cross(direction, edge2);
    const float determinant = dot(edge1, p);
    // Near zero the ray runs along the plane or the triangle has no area, and the divisions below
    // would blow up. The sign is ignored, so a triangle is hit from either side.
    if (std::fabs(determinant) < 1e-12f)
        return std::nullopt;
    const Vertex<float> toOrigin = minus(origin, corners[0]);
    const float u = dot(toOrigin, p) / determinant;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vertex<float> q = cross(toOrigin, edge1);
    const float v = dot(direction, q) / determinant;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float t = dot(edge2, q) / determinant;
    if (t <= 0.0f)
        return std::nullopt;
    return RayHit{t, u, v};
}

// A model-space position, scaled by the preview's factors, in the view's units.
Vertex<float> inViewUnits(const Vertex<float>& p, const Vertex<float>& factors)
{
    // The factors are applied to a position that is already posed, the same order that
    // placeLevel() gives the matrices.
    return {p.x * factors.x / ModelDrawing::kModelUnitsPerViewUnit, p.y * factors.y / ModelDrawing::kModelUnitsPerViewUnit,
            p.z * factors.z / ModelDrawing::kModelUnitsPerViewUnit};
}

} // namespace

ModelDrawing::ModelDrawing(const KXM& model, const PreviewScale& preview) : m_model(model), m_preview(preview) {}

ModelDrawing::~ModelDrawing()
{
    unloadTextures();
}

std::uint32_t ModelDrawing::textureId(kxm_texture_type_t slot) const
{
    // Looked up with find, because operator[] would add an entry for a slot that was merely asked
    // about.
    const auto found = m_textureIds.find(slot);
    return found == m_textureIds.end() ? 0 : found->second;
}

void ModelDrawing::loadTexture(kxm_texture_type_t slot, const QString& fileName)
{
    // The old hold has to go before its id is overwritten, or nothing would be left to release it
    // by.
    unloadTexture(slot);
    m_textureIds[slot] = createTexture(fileName).getId();
}

void ModelDrawing::unloadTexture(kxm_texture_type_t slot)
{
    const auto found = m_textureIds.find(slot);
    // Id 0 is no hold: releasing it would take a hold from whichever cache entry has id 0
    // (an image that could not be read).
    if (found == m_textureIds.end() || found->second == 0)
        return;
    deleteTexture(found->second);
    found->second = 0;
}

bool ModelDrawing::hasTexture(kxm_texture_type_t slot) const
{
    return textureId(slot) != 0;
}

QString ModelDrawing::textureFileName(kxm_texture_type_t slot) const
{
    const std::uint32_t id = textureId(slot);
    return id == 0 ? QString() : getTextureFileName(id);
}

void ModelDrawing::unloadTextures()
{
    // The entries stay in the map with id 0, so a second call, or the destructor after an explicit
    // unload, releases nothing twice.
    for (auto& [slot, id] : m_textureIds) {
        if (id == 0)
            continue;
        deleteTexture(id);
        id = 0;
    }
}

// Moves the loaded textures to another manager by file name, since an id means something only to
// the manager that gave it out. Slots without a texture are left alone.
void ModelDrawing::setTextureManager(IGLTextureManager* manager)
{
    std::vector<std::pair<kxm_texture_type_t, QString>> moved;
    for (auto& [slot, id] : m_textureIds) {
        if (id == 0)
            continue;
        // The name is read while the id is still held, and both calls have to reach the old
        // manager, so this loop finishes before the switch.
        moved.emplace_back(slot, getTextureFileName(id));
        deleteTexture(id);
        id = 0;
    }
    IGLTexturedRenderable::setTextureManager(manager);
    for (const auto& [slot, fileName] : moved)
        m_textureIds[slot] = createTexture(fileName).getId();
}

bool ModelDrawing::initShader(int type)
{
    QOpenGLShaderProgram* program = shaderManager ? shaderManager->getShader(type) : nullptr;
    if (!program)
        return false;
    program->bind();
    // Uniforms can be set only while the program is bound, and they stay with it afterwards, so
    // the sampler units need setting once here and not at each draw.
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

// Leaves the program bound when it returns true, to be undone by releaseShader(). On false nothing
// was bound, and render() carries on with whatever pipeline is current.
bool ModelDrawing::bindShader(int type)
{
    QOpenGLShaderProgram* program = shaderManager ? shaderManager->getShader(type) : nullptr;
    if (!program)
        return false;
    program->bind();
    if (usesPie3Program(type)) {
        // The switches are written in both cases, because the program keeps its uniforms between
        // draws and would otherwise use those of the last model drawn with it. The team colour is
        // needed only with a mask.
        if (hasTexture(TexTCMask)) {
            program->setUniformValue("tcmask", 1);
            program->setUniformValue("teamcolour", static_cast<GLfloat>(m_teamColour.redF()),
                                     static_cast<GLfloat>(m_teamColour.greenF()),
                                     static_cast<GLfloat>(m_teamColour.blueF()),
                                     static_cast<GLfloat>(m_teamColour.alphaF()));
        } else {
            program->setUniformValue("tcmask", 0);
        }
        program->setUniformValue("normalmap", hasTexture(TexNormalMap) ? 1 : 0);
        program->setUniformValue("specularmap", hasTexture(TexSpecularMap) ? 1 : 0);
    }
    return true;
}

void ModelDrawing::releaseShader(int type)
{
    if (!shaderManager)
        return;
    // With no program found for the type there is no object to release, so the current program is
    // cleared through OpenGL directly.
    if (QOpenGLShaderProgram* program = shaderManager->getShader(type))
        program->release();
    else if (QOpenGLFunctions_2_1* gl = currentGLFunctions())
        gl->glUseProgram(0);
}

void ModelDrawing::useFixedPipeline()
{
    // Released before the type changes, because releaseShader() finds the program by its type.
    releaseShader(activeShader);
    activeShader = SHADER_FIXED_PIPELINE;
}

void ModelDrawing::setShading(Shading shading)
{
    if (shading == m_shading)
        return;
    m_shading = shading;
    // The shading is worked into the display meshes when they are made, so a new one needs a fresh
    // upload; the early return above spares that when nothing changes.
    markStale();
}

void ModelDrawing::animate()
{
    // Each call advances the clock by one fixed tick, whatever time has really passed, so the
    // caller's timer sets the speed.
    m_elapsedMs += kAnimationTickMs;
}

bool ModelDrawing::isAnimated() const
{
    // The leading :: reaches the free function for one mesh; without it the member of the same
    // name would hide it. A mesh that cannot be drawn does not count.
    for (int i = 0; i < m_model.meshCount(); ++i)
        if (isDrawable(m_model.getMesh(i)) && ::isAnimated(m_model.getMesh(i)))
            return true;
    return false;
}

void ModelDrawing::rewind()
{
    m_elapsedMs = 0;
}

int ModelDrawing::drawnTextureSet(int meshIndex) const
{
    return textureFrameAt(m_model.getMesh(meshIndex), m_elapsedMs);
}

void ModelDrawing::setElapsedMs(long long elapsedMs)
{
    m_elapsedMs = std::max(0LL, elapsedMs);
}

// Grows the list on demand: hiding level 3 when it is empty makes four entries, of which the first
// three stay shown. The buffers are not touched, as hiding is decided at each draw.
void ModelDrawing::setLevelShown(int level, bool shown)
{
    if (level < 0)
        return;
    const auto index = static_cast<std::size_t>(level);
    if (index >= m_levelIsHidden.size())
        m_levelIsHidden.resize(index + 1, false);
    m_levelIsHidden[index] = !shown;
}

bool ModelDrawing::isLevelShown(int level) const
{
    const auto index = static_cast<std::size_t>(level);
    // A level beyond the end of the list was never hidden, so it counts as shown. The test for a
    // negative level comes first, since the cast turns -1 into a huge index.
    return level >= 0 && (index >= m_levelIsHidden.size() || !m_levelIsHidden[index]);
}

// Gives no pose for two separate reasons: the user's switch for the level is off, or the level's
// own animation does not show it at this moment. Drawing and picking treat both alike.
std::optional<LevelPose> ModelDrawing::drawnPose(int meshIndex) const
{
    if (!isLevelShown(meshIndex))
        return std::nullopt;
    const LevelPose pose = levelPoseAt(m_model.getMesh(meshIndex), m_elapsedMs);
    if (!pose.isShown)
        return std::nullopt;
    return pose;
}

// Multiplies into the current matrix, so the caller pushes it first and pops it whatever the
// result. On false the matrix is unchanged and the level is not to be drawn.
bool ModelDrawing::placeLevel(int meshIndex) const
{
    const std::optional<LevelPose> pose = drawnPose(meshIndex);
    if (!pose)
        return false;
    const Vertex<float> factors = m_preview.factorsFor(meshIndex);
    // OpenGL applies the last matrix given first, so a vertex is posed and then scaled. The
    // calculations on the CPU keep this order too; swapping the calls would part the picture from
    // the picking.
    glScalef(factors.x, factors.y, factors.z);
    glMultMatrixf(poseMatrix(*pose).data());
    return true;
}

// Measures the meshes in their unposed positions and includes hidden levels, so the box does not
// change as the animation runs or levels are switched. Returns false when no mesh can be drawn.
bool ModelDrawing::drawnBounds(Vertex<float>& min, Vertex<float>& max) const
{
    bool found = false;
    for (int i = 0; i < m_model.meshCount(); ++i) {
        const Mesh& mesh = m_model.getMesh(i);
        if (!isDrawable(mesh))
            continue;
        const Vertex<float> f = m_preview.factorsFor(i);
        for (const Vertex<float>& vertex : mesh.getVertices())
            growBox(inViewUnits(vertex, f), min, max, found);
    }
    return found;
}

// Returns the posed and scaled position in model units; markers() does the division into view
// units. An index out of range gives none, so the caller need not check.
std::optional<Vertex<float>> ModelDrawing::drawnConnector(int level, int connector) const
{
    if (level < 0 || level >= m_model.meshCount())
        return std::nullopt;
    const Mesh& mesh = m_model.getMesh(level);
    if (connector < 0 || static_cast<std::size_t>(connector) >= mesh.connectorCount())
        return std::nullopt;
    // A connector moves with its level, and goes with it when the level is not drawn.
    const std::optional<LevelPose> pose = drawnPose(level);
    if (!pose)
        return std::nullopt;
    const KXMConnector& point = mesh.getConnectors()[static_cast<std::size_t>(connector)];
    const Vertex<float> at = placed(poseMatrix(*pose), {point.x, point.y, point.z});
    const Vertex<float> f = m_preview.factorsFor(level);
    return Vertex<float>{at.x * f.x, at.y * f.y, at.z * f.z};
}

QVector<IGLMarkedRenderable::Marker> ModelDrawing::markers() const
{
    // Hidden meshes are counted as well, so labels keep their form when a level is switched off.
    // Connector 0 of the second mesh reads "2:0" when several meshes have connectors, and plain
    // "0" when only one does.
    int meshesWithConnectors = 0;
    for (int i = 0; i < m_model.meshCount(); ++i)
        if (m_model.getMesh(i).connectorCount() > 0)
            ++meshesWithConnectors;

    QVector<Marker> found;
    for (int i = 0; i < m_model.meshCount(); ++i) {
        const int count = static_cast<int>(m_model.getMesh(i).connectorCount());
        for (int j = 0; j < count; ++j) {
            const std::optional<Vertex<float>> at = drawnConnector(i, j);
            if (!at)
                continue;
            Marker marker;
            marker.x = at->x / kModelUnitsPerViewUnit;
            marker.y = at->y / kModelUnitsPerViewUnit;
            marker.z = at->z / kModelUnitsPerViewUnit;
            marker.label = meshesWithConnectors > 1 ? QStringLiteral("%1:%2").arg(i + 1).arg(j) : QString::number(j);
            // Labels drawn at one point would cover each other: one marker names them all.
            const auto same = std::find_if(found.begin(), found.end(), [&marker](const Marker& other) {
                return other.x == marker.x && other.y == marker.y && other.z == marker.z;
            });
            if (same != found.end())
                same->label += QStringLiteral(", ") + marker.label;
            else
                found.append(marker);
        }
    }
    return found;
}

// Lists all vertices before the connectors, in two passes over the meshes. A mesh that cannot be
// drawn still gives its connectors, because they do not depend on its faces.
std::vector<ShownPoint> ModelDrawing::shownPoints(bool withConnectors) const
{
    std::vector<ShownPoint> points;
    for (const bool connectors : {false, true}) {
        if (connectors && !withConnectors)
            break;
        for (int i = 0; i < m_model.meshCount(); ++i) {
            const Mesh& mesh = m_model.getMesh(i);
            const std::optional<LevelPose> pose = drawnPose(i);
            if (!pose || (!connectors && !isDrawable(mesh)))
                continue;
            const std::array<float, 16> place = poseMatrix(*pose);
            const Vertex<float> f = m_preview.factorsFor(i);
            const auto add = [&](const Vertex<float>& p, std::size_t index) {
                const Vertex<float> at = placed(place, p);
                // Each point carries two positions: the posed one in view units, where it appears
                // on screen, and the unposed one in model units with only the preview's factors
                // applied, for reading out.
                points.push_back({inViewUnits(at, f),
                                  {p.x * f.x, p.y * f.y, p.z * f.z},
                                  i,
                                  static_cast<int>(index),
                                  connectors});
            };
            if (connectors) {
                for (std::size_t j = 0; j < mesh.connectorCount(); ++j) {
                    const KXMConnector& connector = mesh.getConnectors()[j];
                    add({connector.x, connector.y, connector.z}, j);
                }
            } else {
                const auto& vertices = mesh.getVertices();
                for (std::size_t j = 0; j < vertices.size(); ++j)
                    add(vertices[j], j);
            }
        }
    }
    return points;
}

ModelDrawing::MeshTriangle ModelDrawing::triangleAt(const Vertex<float>& origin, const Vertex<float>& direction) const
{
    return nearestHit(origin, direction).triangle;
}

// Turns the hit into a point on the unposed mesh, in model units with the preview's factors. The
// weights hold under the pose as well as without it, so those found on the posed triangle can be
// used on the stored corners.
std::optional<ModelDrawing::FacePoint> ModelDrawing::facePointAt(const Vertex<float>& origin,
                                                                 const Vertex<float>& direction) const
{
    const NearestHit hit = nearestHit(origin, direction);
    if (hit.triangle.mesh < 0)
        return std::nullopt;
    const Mesh& mesh = m_model.getMesh(hit.triangle.mesh);
    const TriangleIndices& t = mesh.getIndices()[static_cast<std::size_t>(hit.triangle.triangle)];
    const auto& vertices = mesh.getVertices();
    // With u = 0.25 and v = 0.5 the first corner weighs 0.25, and the three weights add up to 1.
    const float weights[] = {1.0f - hit.u - hit.v, hit.u, hit.v};
    const std::uint16_t corners[] = {t.a, t.b, t.c};
    const Vertex<float> f = m_preview.factorsFor(hit.triangle.mesh);
    Vertex<float> point{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const Vertex<float>& corner = vertices[corners[i]];
        point.x += weights[i] * corner.x * f.x;
        point.y += weights[i] * corner.y * f.y;
        point.z += weights[i] * corner.z * f.z;
    }
    return FacePoint{hit.triangle.mesh, point};
}

// Tests each triangle of the shown, drawable meshes and keeps the closest hit. The ray is in view
// units, and no hit leaves the mesh number negative, which callers test for.
ModelDrawing::NearestHit ModelDrawing::nearestHit(const Vertex<float>& origin, const Vertex<float>& direction) const
{
    NearestHit nearest;
    float nearestDistance = 0.0f;
    for (int i = 0; i < m_model.meshCount(); ++i) {
        const Mesh& mesh = m_model.getMesh(i);
        const std::optional<LevelPose> pose = drawnPose(i);
        if (!pose || !isDrawable(mesh))
            continue;
        const std::array<float, 16> place = poseMatrix(*pose);
        const Vertex<float> f = m_preview.factorsFor(i);
        const auto inView = [&](std::uint16_t index) {
            return inViewUnits(placed(place, mesh.getVertices()[index]), f);
        };
        const auto& triangles = mesh.getIndices();
        for (std::size_t j = 0; j < triangles.size(); ++j) {
            const TriangleIndices& t = triangles[j];
            const std::optional<RayHit> hit = rayHits(origin, direction, {inView(t.a), inView(t.b), inView(t.c)});
            // Distances compare directly because one direction serves all triangles. The strict
            // test keeps the earlier triangle when two lie equally far. Until something is hit,
            // nearestDistance has no meaning, hence the check on the mesh number.
            if (hit && (nearest.triangle.mesh < 0 || hit->distance < nearestDistance)) {
                nearest = {{i, static_cast<int>(j)}, hit->u, hit->v};
                nearestDistance = hit->distance;
            }
        }
    }
    return nearest;
}

void ModelDrawing::markStale()
{
    m_displayIsStale = true;
    // Dropped at once, so the list may be shorter than the mesh count until updateDisplay() runs;
    // the drawing methods index it without a check and rely on that call.
    m_buffers.clear();
}

void ModelDrawing::updateDisplay()
{
    // Buffers from another share group cannot be used here, so drawing in a different context
    // uploads everything again. An empty list passes this test, which is why the stale flag is
    // needed as well.
    const bool isUsable = std::all_of(m_buffers.begin(), m_buffers.end(),
                                      [](const MeshBuffers& buffers) { return buffers.isUsableHere(); });
    if (!m_displayIsStale && isUsable)
        return;
    // The display meshes live only as long as their upload: the GPU holds what is drawn.
    m_buffers = std::vector<MeshBuffers>(static_cast<std::size_t>(m_model.meshCount()));
    for (int i = 0; i < m_model.meshCount(); ++i) {
        const Mesh& mesh = m_model.getMesh(i);
        // A mesh that cannot be drawn keeps its empty place in the list, so that buffer i still
        // belongs to mesh i.
        if (isDrawable(mesh))
            m_buffers[static_cast<std::size_t>(i)].upload(makeDisplayMesh(mesh, m_shading));
    }
    m_displayIsStale = false;
}

// Returns whether there is a diffuse texture, without which the model is drawn in the neutral
// material and with no shader. The extra maps are bound only for programs that read them.
bool ModelDrawing::bindTextures(QOpenGLFunctions_2_1& gl, int type)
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

void ModelDrawing::unbindTextures(QOpenGLFunctions_2_1& gl, int type)
{
    if (usesPie3Program(type)) {
        // Unit 0 is dealt with last and stays active, so the plain texture calls that follow act
        // on it.
        for (const kxm_texture_type_t slot : {TexSpecularMap, TexNormalMap, TexTCMask}) {
            gl.glActiveTexture(GL_TEXTURE0 + slot);
            glDisable(GL_TEXTURE_2D);
        }
    }
    gl.glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
}

void ModelDrawing::drawMeshes(bool textured)
{
    for (int i = 0; i < m_model.meshCount(); ++i) {
        MeshBuffers& shown = m_buffers[static_cast<std::size_t>(i)];
        // Covers meshes that were not drawable as well as those whose upload failed.
        if (shown.isEmpty())
            continue;
        glPushMatrix();
        if (!placeLevel(i)) {
            glPopMatrix();
            continue;
        }
        // Set again for every mesh, though only the model's first material is used. A textured
        // model without materials keeps the material that was current before.
        if (!textured)
            applyMaterial(kNeutralMaterial);
        else if (!m_model.getMaterials().empty())
            applyMaterial(m_model.getMaterials().front());
        shown.draw(drawnTextureSet(i));
        glPopMatrix();
    }
}

void ModelDrawing::drawOutlines()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (int i = 0; i < m_model.meshCount(); ++i) {
        MeshBuffers& shown = m_buffers[static_cast<std::size_t>(i)];
        // The selected mesh is outlined even with the wireframe off; with it on, the highlight
        // colour and the wider line replace the plain ones for that mesh.
        const bool selected = m_activeMeshHighlighted && i == m_preview.mesh();
        if (shown.isEmpty() || (!m_wireframeDrawn && !selected))
            continue;
        glColor3fv(selected ? kHighlightColour : kWireframeColour);
        glLineWidth(selected ? 2.0f : 1.0f);
        glPushMatrix();
        if (!placeLevel(i)) {
            glPopMatrix();
            continue;
        }
        // Positions alone: the lines are neither lit nor textured.
        shown.draw(-1);
        glPopMatrix();
    }
}

// Draws single triangles straight from the model's own arrays, because the triangle numbers refer
// to those and the uploaded mesh may be laid out without indices. The state changed here is
// restored by render(), apart from blending and depth writes, which are reset below.
void ModelDrawing::fillTriangles(int meshIndex, const std::vector<int>& triangles, const GLfloat* rgba)
{
    if (meshIndex < 0 || meshIndex >= m_model.meshCount() || triangles.empty())
        return;
    const Mesh& mesh = m_model.getMesh(meshIndex);
    if (!isDrawable(mesh))
        return;
    glPushMatrix();
    if (!placeLevel(meshIndex)) {
        glPopMatrix();
        return;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // drawOutlines() may have left the polygon mode at lines, which would draw only the edges of
    // the fill.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Over the face it belongs to, which lies at the same depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    const bool isBlended = rgba[3] < 1.0f;
    if (isBlended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A tint leaves the depths to the faces, so that a fill drawn after it still shows.
        glDepthMask(GL_FALSE);
    }
    glColor4fv(rgba);
    const auto& indices = mesh.getIndices();
    glBegin(GL_TRIANGLES);
    for (const int triangle : triangles) {
        // A number that the mesh does not have is skipped, so a selection left from a larger mesh
        // cannot read past the end.
        if (triangle < 0 || static_cast<std::size_t>(triangle) >= indices.size())
            continue;
        const TriangleIndices& corners = indices[static_cast<std::size_t>(triangle)];
        for (const std::uint16_t index : {corners.a, corners.b, corners.c}) {
            const Vertex<float>& at = mesh.getVertices()[index];
            glVertex3f(at.x, at.y, at.z);
        }
    }
    glEnd();
    if (isBlended) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glPopMatrix();
}

void ModelDrawing::render()
{
    // Without the 2.1 entry points (no current context) there is nothing to draw into.
    QOpenGLFunctions_2_1* gl = currentGLFunctions();
    if (!gl)
        return;
    // Has to come before any drawing, since it gives every mesh a buffer usable in the current
    // context.
    updateDisplay();

    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // These groups cover what the drawing below changes, so the viewer gets its lighting,
    // textures, line width, blending and depth settings back. The client arrays have a stack of
    // their own.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT
                 | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

    const GLfloat toView = 1.0f / kModelUnitsPerViewUnit;
    glScalef(toView, toView, toView);
    // The scale to the viewer's units (and the preview's) changes the normals' length too.
    glEnable(GL_NORMALIZE);
    glColor3f(1.0f, 1.0f, 1.0f);

    const bool textured = bindTextures(*gl, activeShader);
    // Bound after the textures, and only when there are some: without a diffuse page the fixed
    // pipeline lights the neutral material.
    if (textured)
        bindShader(activeShader);

    // The texture-coordinate pointer set in MeshBuffers::draw() goes to the active client unit,
    // which is chosen separately from the server's active unit.
    gl->glClientActiveTexture(GL_TEXTURE0);

    const bool windingChanged = frontFace != GL_CCW;
    if (windingChanged)
        glFrontFace(GL_CCW);

    // The range check keeps the faces from being pushed back when the highlight is on but no
    // existing mesh is chosen, as no line would then be drawn.
    const bool outlined = m_wireframeDrawn || (m_activeMeshHighlighted && m_preview.mesh() >= 0 && m_preview.mesh() < m_model.meshCount());
    if (outlined) {
        // The lines drawn over the faces win the depth test against them.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    drawMeshes(textured);

    // The program and textures have to be off before the outlines and fills, which are drawn in
    // plain colours.
    releaseShader(activeShader);
    unbindTextures(*gl, activeShader);
    if (outlined)
        drawOutlines();
    fillTriangles(m_selection.mesh, m_selection.triangles, kSelectedFill);
    // Drawn after the selection, so that a hovered triangle stands out even when it is also
    // selected. A negative mesh number makes fillTriangles() return at once.
    fillTriangles(m_highlightedTriangle.mesh, {m_highlightedTriangle.triangle}, kHoveredFill);

    if (windingChanged)
        glFrontFace(static_cast<GLenum>(frontFace));

    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
