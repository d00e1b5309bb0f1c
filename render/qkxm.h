#pragma once

#include "displaymesh.h"
#include "ianimatable.h"
#include "iglmarkedrenderable.h"
#include "iglrenderable.h"
#include "kxm.h"
#include "modelfiles.h"
#include "pie/piemodel.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qopengl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QOpenGLFunctions_2_1;

// The model of the running program: the model container, a Qt object driven by the transform
// dock and the main window, and a drawable that takes its textures and shader programs from
// the viewer's managers.
//
// The container is a non-public base so that every change of the mesh list goes through the
// operations below, which announce it with meshCountChanged. Read access and the operations
// that do not change the list are made public by using-declarations; model() gives the whole
// container as a plain KXM.
//
// The scale preview: the scale slots set factors that render() shows but that reach the
// vertex data only through applyTransformations(). saveAs() and toPie3Model() convert a copy
// with the preview applied while one is pending, and never change the model.
//
// What is drawn of a mesh (its normals, the corners of flat shading) is kept beside the
// container and made again on the next frame after any change of positions or triangles:
// every operation below that changes them marks it stale.
class QKXM : public QObject,
             protected KXM,
             public IAnimatable,
             public IGLTexturedRenderable,
             public IGLShaderRenderable,
             public IGLMarkedRenderable {
    Q_OBJECT

public:
    explicit QKXM(QObject* parent = nullptr);
    // Runs clear() first, so the textures go back to the manager and listeners see no meshes.
    ~QKXM() override;
    QKXM(const QKXM&) = delete;
    QKXM& operator=(const QKXM&) = delete;

    // clear() (which announces an empty list), then a copy of other's meshes, materials and
    // texture names, announced again. The texture names are not loaded: see loadTexture.
    QKXM& operator=(const KXM& other);

    const KXM& model() const { return *this; }

    using KXM::boundsCentre;
    using KXM::clearTextures;
    using KXM::getMaterials;
    using KXM::getTexture;
    using KXM::getTextures;
    using KXM::isValid;
    using KXM::meshCount;
    using KXM::setTexture;
    using KXM::textureTypeName;
    // Read only: changing a mesh in place would bypass the announcements.
    const Mesh& getMesh(int index) const { return KXM::getMesh(index); }

    // The container's operations (mesh selectors and mirror codes of KXM).
    void mirror(int axis, int meshIndex);
    void reverseWindings(int meshIndex);
    void scale(float x, float y, float z, int meshIndex);

    // Each ends by emitting meshCountChanged with the new list.
    void removeMesh(int index);
    void addMesh(const Mesh& mesh);
    // Also gives back every texture and ends the preview (factors 1, all meshes, nothing
    // pending). Emits even when the model was empty already.
    void clear();

    // Scales other (a copy of this model) by the pending preview factors for activeMesh;
    // nothing when no preview is pending.
    void applyPendingTransformTo(KXM& other) const;

    // Readers on the model itself, followed by the load checks. On success the new mesh list
    // is announced; on failure (messages on the standard streams) the model is cleared.
    bool importFromOBJ(std::istream& in);
    bool importFrom3ds(const std::string& path);

    // The model as it is drawn: a copy with the pending preview applied while one is pending,
    // the model itself otherwise. Saving goes only through saveAs, so every file is written
    // by the safe save of saveModelFile (format by the name's last suffix, checked and
    // serialized before the file is replaced).
    Pie3Model toPie3Model() const override;
    SaveResult saveAs(const QString& fileName) const;

    // Texture slots: slot k is drawn on texture unit k. An id of 0 means no texture; without
    // a texture manager loadTexture leaves 0 in the slot.
    void loadTexture(kxm_texture_type_t slot, const QString& fileName);
    // Releases the slot's texture; the slot keeps an entry with id 0. No entry: nothing.
    void unloadTexture(kxm_texture_type_t slot);
    bool hasTexture(kxm_texture_type_t slot) const;
    void unloadTextures();
    // Empties names, then enters every slot of the model whose texture name is not empty.
    void getTextureNames(QMap<kxm_texture_type_t, QString>& names) const;

    // Gives every texture back to the old manager and asks the new one (null included) for
    // a texture of the same file.
    void setTextureManager(IGLTextureManager* manager) override;

    bool initShader(int type) override;
    bool bindShader(int type) override;
    void releaseShader(int type) override;
    // Back to drawing without a program.
    void useFixedPipeline();
    int getActiveShader() const { return activeShader; }
    // "Fixed pipeline", "PIE3 shader", "PIE3 shader (external)", or "Unknown!".
    static QString shaderTypeName(int type);

    // The effective factors of the preview: the uniform factor times each axis factor.
    Vertex<float> previewFactors() const;
    bool isTransformPending() const { return transformPending; }
    int getActiveMesh() const { return activeMesh; }
    QColor getTeamColour() const { return teamColour; }
    // Only drawn: no file format stores it. The next frame shows it.
    void setTeamColour(const QColor& colour) { teamColour = colour; }

    // The box around every drawable mesh as drawn now (the preview included), in the
    // viewer's units; false when nothing is drawn.
    bool drawnBounds(Vertex<float>& min, Vertex<float>& max) const;

    // How the next frames look. Flat shading, no wireframe and no highlight at first.
    void setShading(Shading shading);
    Shading getShading() const { return m_shading; }
    void setWireframeDrawn(bool drawn) { m_wireframeDrawn = drawn; }
    // Outlines the mesh that activeMesh selects (none when it selects every mesh).
    void setActiveMeshHighlighted(bool highlighted) { m_activeMeshHighlighted = highlighted; }

    // Texture animation: a mesh with several texture-coordinate sets shows them in turn, one
    // every framePeriodMs, counted in ticks; without ticks (and after rewind) the first set.
    void animate() override;
    bool isAnimated() const override;
    void rewind() override;
    // The set that the next frame draws for the mesh.
    int drawnTextureSet(int meshIndex) const;
    static int framePeriodMs(const Mesh& mesh);

    // The connectors, labelled with their index in their mesh, and with the mesh's number as
    // well ("2:0") when more than one mesh has connectors.
    QVector<Marker> markers() const override;

    void render() override;

signals:
    void meshCountChanged(int count, const QStringList& names);

public slots:
    void setScaleXYZ(GLfloat xyz);
    void setScaleX(GLfloat x);
    void setScaleY(GLfloat y);
    void setScaleZ(GLfloat z);
    // Mirrors activeMesh (or every mesh) at once by a MirrorCode; the preview factors stay.
    void slotMirrorAxis(int axis);
    // No range check: an index past the last mesh selects none.
    void setActiveMesh(int mesh = -1);
    // Bakes the preview into the vertex data and resets it, pending or not.
    void applyTransformations();

private:
    void announceMeshes();
    bool finishImport(bool imported, const char* operation);
    bool bindTextures(QOpenGLFunctions_2_1& gl, int type);
    void unbindTextures(QOpenGLFunctions_2_1& gl, int type);
    std::uint32_t textureId(kxm_texture_type_t slot) const;
    void markDisplayStale() { m_displayIsStale = true; }
    void updateDisplay();
    void drawMeshes(bool textured);
    void drawOutlines();
    // The preview factors that apply to the mesh: those of the preview, or 1 for a mesh that
    // activeMesh leaves out.
    Vertex<float> factorsFor(int meshIndex) const;
    // Calls exporter with the model as it should be exported.
    template <typename Exporter>
    auto withPreviewApplied(Exporter exporter) const;

    std::map<kxm_texture_type_t, std::uint32_t> textureIds;
    GLfloat scaleXYZ = 1.0f;
    GLfloat scaleX = 1.0f;
    GLfloat scaleY = 1.0f;
    GLfloat scaleZ = 1.0f;
    int activeMesh = -1;
    bool transformPending = false;
    QColor teamColour{0, 96, 0, 255};

    Shading m_shading = Shading::Flat;
    bool m_wireframeDrawn = false;
    bool m_activeMeshHighlighted = false;
    // One entry per mesh, made from it by updateDisplay(); an undrawable mesh gets an empty one.
    std::vector<DisplayMesh> m_display;
    bool m_displayIsStale = true;
    long long m_animationTicks = 0;
};
