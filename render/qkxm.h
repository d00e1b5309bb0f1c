#pragma once

#include "edits/modelchange.h"
#include "modeldrawing.h"
#include "ianimatable.h"
#include "iglmarkedrenderable.h"
#include "iglrenderable.h"
#include "kxm.h"
#include "modelfiles.h"
#include "pie/piemodel.h"
#include "previewscale.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qopengl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QOpenGLFunctions_2_1;

// Every slot of the model whose texture name is not empty.
QMap<kxm_texture_type_t, QString> textureNames(const KXM& model);

// The edited model of the running program: the model container, a Qt object driven by the
// transform dock and the main window, and the drawable the viewer draws. QKXM itself is the
// document (the meshes, the scale preview, the edits and their announcements); what is drawn
// (textures, shader programs, display meshes, animation) is its ModelDrawing, to which the
// drawable interfaces below forward.
//
// The container is a non-public base so that every change of the mesh list goes through the
// operations below, which announce it with meshCountChanged. Read access and the operations
// that do not change the list are made public by using-declarations; model() gives the whole
// container as a plain KXM.
//
// The scale preview: the scale slots set factors that render() shows but that reach the
// vertex data only through applyTransformations(). saveAs() and toPie3Model() convert a copy
// with the preview applied while one is pending, and never change the model.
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
    // The TYPE bits, events and PIE version; nothing of them is drawn, so nothing is announced.
    void setGameData(const ModelGameData& gameData) { KXM::gameData() = gameData; }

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

    // Runs an edit of edits/ on the model itself, and puts a change of one back (returning
    // the change that puts it forward again). The drawing follows; the mesh list is announced
    // when the change added, removed or reordered meshes, and modelEdited() ends every one.
    EditResult applyEdit(const std::function<EditResult(KXM&)>& edit);
    ModelChange revertChange(const ModelChange& change);

    // Scales other (a copy of this model) by the pending preview factors for activeMesh;
    // nothing when no preview is pending.
    void applyPendingTransformTo(KXM& other) const;

    // Readers on the model itself, followed by the load checks. On success the new mesh list
    // is announced; on failure (messages on the standard streams) the model is cleared.
    bool importFromOBJ(std::istream& in);
    bool importFrom3ds(const std::string& path);

    // The model as it is drawn: a copy with the pending preview applied while one is pending,
    // the model itself otherwise. Saving goes only through saveAs, so every file is written
    // by the safe save of saveModelFile (in the format named, checked and
    // serialized before the file is replaced).
    Pie3Model toPie3Model() const override;
    SaveResult saveAs(const QString& fileName, ModelFileType type, const SaveOptions& options = SaveOptions()) const;

    // Texture slots: slot k is drawn on texture unit k (see ModelDrawing).
    void loadTexture(kxm_texture_type_t slot, const QString& fileName) { m_drawing.loadTexture(slot, fileName); }
    void unloadTexture(kxm_texture_type_t slot) { m_drawing.unloadTexture(slot); }
    bool hasTexture(kxm_texture_type_t slot) const { return m_drawing.hasTexture(slot); }
    void unloadTextures() { m_drawing.unloadTextures(); }
    // Empties names, then enters every slot of the model whose texture name is not empty.
    void getTextureNames(QMap<kxm_texture_type_t, QString>& names) const;

    // The drawable interfaces, answered by the drawing.
    void setTextureManager(IGLTextureManager* manager) override { m_drawing.setTextureManager(manager); }
    IGLTextureManager* getTextureManager() const override { return m_drawing.getTextureManager(); }
    bool hasTextureManager() const override { return m_drawing.hasTextureManager(); }
    QString getTextureFileName(std::uint32_t textureId) const override { return m_drawing.getTextureFileName(textureId); }
    GLTexture createTexture(const QString& fileName) override { return m_drawing.createTexture(fileName); }
    void deleteTexture(std::uint32_t textureId) override { m_drawing.deleteTexture(textureId); }
    void setShaderManager(IGLShaderManager* manager) override { m_drawing.setShaderManager(manager); }
    bool setActiveShader(int type) override { return m_drawing.setActiveShader(type); }
    bool initShader(int type) override { return m_drawing.initShader(type); }
    bool bindShader(int type) override { return m_drawing.bindShader(type); }
    void releaseShader(int type) override { m_drawing.releaseShader(type); }
    void useFixedPipeline() { m_drawing.useFixedPipeline(); }
    int getActiveShader() const { return m_drawing.getActiveShader(); }
    // "Fixed pipeline", "PIE3 shader", "PIE3 shader (external)", or "Unknown!".
    static QString shaderTypeName(int type);

    // Sets one preview factor; the preview is pending from then on. The scale slots below
    // are its four axes.
    void setPreviewScale(PreviewScale::Axis axis, GLfloat factor);
    // The effective factors of the preview: the uniform factor times each axis factor.
    Vertex<float> previewFactors() const { return m_preview.factors(); }
    bool isTransformPending() const { return m_preview.isPending(); }
    int getActiveMesh() const { return m_preview.mesh(); }
    // Only drawn: no file format stores it. The next frame shows it.
    QColor getTeamColour() const { return m_drawing.getTeamColour(); }
    void setTeamColour(const QColor& colour) { m_drawing.setTeamColour(colour); }

    // How the model is drawn: see ModelDrawing.
    ModelDrawing& drawing() { return m_drawing; }
    const ModelDrawing& drawing() const { return m_drawing; }
    bool drawnBounds(Vertex<float>& min, Vertex<float>& max) const { return m_drawing.drawnBounds(min, max); }
    void setShading(Shading shading) { m_drawing.setShading(shading); }
    Shading getShading() const { return m_drawing.getShading(); }
    void setWireframeDrawn(bool drawn) { m_drawing.setWireframeDrawn(drawn); }
    // Outlines the mesh that activeMesh selects (none when it selects every mesh).
    void setActiveMeshHighlighted(bool highlighted) { m_drawing.setActiveMeshHighlighted(highlighted); }
    void animate() override { m_drawing.animate(); }
    bool isAnimated() const override { return m_drawing.isAnimated(); }
    void rewind() override { m_drawing.rewind(); }
    // The set that the next frame draws for the mesh.
    int drawnTextureSet(int meshIndex) const { return m_drawing.drawnTextureSet(meshIndex); }
    // The connectors, labelled with their index in their mesh, and with the mesh's number as
    // well ("2:0") when more than one mesh has connectors.
    QVector<Marker> markers() const override { return m_drawing.markers(); }
    std::vector<ShownPoint> shownPoints(bool withConnectors) const { return m_drawing.shownPoints(withConnectors); }
    void render() override { m_drawing.render(); }

    // The triangles picked in the view or the UV layout (drawn by the drawing). Whatever the
    // model no longer has drops out once a changed mesh list or an edit is announced.
    const TriangleSelection& selection() const { return m_drawing.selection(); }
    // Emits selectionChanged when the selection becomes another.
    void setSelection(const TriangleSelection& selection);

signals:
    void meshCountChanged(int count, const QStringList& names);
    void selectionChanged();
    // An edit, its undo or its redo renumbered levels or connectors; emitted before the mesh
    // list and the edit are announced, so that what is mounted by number follows first.
    void renumbered(const Renumbering& renumbering);
    // An edit or its undo changed the model: its meshes' contents, game data or both.
    void modelEdited();

public slots:
    void setScaleXYZ(GLfloat xyz) { setPreviewScale(PreviewScale::Axis::All, xyz); }
    void setScaleX(GLfloat x) { setPreviewScale(PreviewScale::Axis::X, x); }
    void setScaleY(GLfloat y) { setPreviewScale(PreviewScale::Axis::Y, y); }
    void setScaleZ(GLfloat z) { setPreviewScale(PreviewScale::Axis::Z, z); }
    // Mirrors activeMesh (or every mesh) at once by a MirrorCode; the preview factors stay.
    void slotMirrorAxis(int axis);
    // No range check: an index past the last mesh selects none.
    void setActiveMesh(int mesh = -1);
    // Bakes the preview into the vertex data and resets it, pending or not.
    void applyTransformations();

private:
    void announceMeshes();
    // change is the one the step handed back: it says how the step renumbered.
    void finishChange(const ModelChange& change);
    bool finishImport(bool imported, const char* operation);
    // Calls exporter with the model as it should be exported.
    template <typename Exporter>
    auto withPreviewApplied(Exporter exporter) const;

    PreviewScale m_preview;
    ModelDrawing m_drawing{*this, m_preview};
};
