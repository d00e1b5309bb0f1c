#pragma once

#include "ianimatable.h"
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
class QKXM : public QObject, protected KXM, public IAnimatable, public IGLTexturedRenderable, public IGLShaderRenderable {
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
    using KXM::mirror;
    using KXM::reverseWindings;
    using KXM::scale;
    using KXM::setTexture;
    using KXM::textureTypeName;
    // Read only: changing a mesh in place would bypass the announcements.
    const Mesh& getMesh(int index) const { return KXM::getMesh(index); }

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
    // by the safe save of saveModelFile (format by the name's complete suffix, checked and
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

    void animate() override;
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
};
