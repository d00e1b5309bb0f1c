#pragma once

#include "animationframes.h"
#include "displaymesh.h"
#include "ianimatable.h"
#include "iglmarkedrenderable.h"
#include "iglrenderable.h"
#include "kxm.h"
#include "meshbuffers.h"
#include "previewscale.h"
#include "triangleselection.h"

#include <QColor>
#include <QString>
#include <qopengl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QOpenGLFunctions_2_1;

// A vertex or connector of the model as the view shows it: where it is drawn now (in the
// viewer's units, its level in its pose) and its coordinates in model units with the scale
// preview applied, as a save writes them. Vertices and connectors are numbered from 0 in their
// mesh.
struct ShownPoint {
    Vertex<float> drawn;
    Vertex<float> position;
    int mesh = 0;
    int index = 0;
    bool isConnector = false;
};

// What the viewer draws of an edited model: one texture per slot from the viewer's texture
// manager, the PIE3 programs of its shader manager, the display meshes, the animation clock,
// and the drawing itself. It reads the model and its preview and never changes them.
//
// What is drawn of a mesh (its normals, the corners of flat shading) lies in buffers on the
// GPU, made on the first frame a context draws and kept there while the model stays as it
// is: markStale() gives them back, and the next frame makes them again. The model calls it
// after every change of positions or triangles. A frame in a context of another share group
// than the buffers' makes them again for that group.
class ModelDrawing : public IAnimatable,
                     public IGLTexturedRenderable,
                     public IGLShaderRenderable,
                     public IGLMarkedRenderable {
public:
    // The model is drawn at 1/128 of its size: a unit of the view is a tile of the game.
    static constexpr float kModelUnitsPerViewUnit = 128.0f;

    ModelDrawing(const KXM& model, const PreviewScale& preview);
    ~ModelDrawing() override;
    ModelDrawing(const ModelDrawing&) = delete;
    ModelDrawing& operator=(const ModelDrawing&) = delete;

    void markStale();
    const KXM& model() const { return m_model; }
    const PreviewScale& preview() const { return m_preview; }

    // Texture slots: slot k is drawn on texture unit k. An id of 0 means no texture; without
    // a texture manager loadTexture leaves 0 in the slot.
    void loadTexture(kxm_texture_type_t slot, const QString& fileName);
    // Releases the slot's texture; the slot keeps an entry with id 0. No entry: nothing.
    void unloadTexture(kxm_texture_type_t slot);
    bool hasTexture(kxm_texture_type_t slot) const;
    // The image file the slot's texture came from; empty without a texture.
    QString textureFileName(kxm_texture_type_t slot) const;
    void unloadTextures();

    // Gives every texture back to the old manager and asks the new one (null included) for
    // a texture of the same file.
    void setTextureManager(IGLTextureManager* manager) override;

    bool initShader(int type) override;
    bool bindShader(int type) override;
    void releaseShader(int type) override;
    // Back to drawing without a program.
    void useFixedPipeline();
    int getActiveShader() const { return activeShader; }

    QColor getTeamColour() const { return m_teamColour; }
    void setTeamColour(const QColor& colour) { m_teamColour = colour; }

    // The box around every drawable mesh as drawn now (the preview included), in the
    // viewer's units; false when nothing is drawn.
    bool drawnBounds(Vertex<float>& min, Vertex<float>& max) const;

    void setShading(Shading shading);
    Shading getShading() const { return m_shading; }
    void setWireframeDrawn(bool drawn) { m_wireframeDrawn = drawn; }
    void setActiveMeshHighlighted(bool highlighted) { m_activeMeshHighlighted = highlighted; }

    // The animation clock: each tick moves it kAnimationTickMs on, rewind back to 0. Every
    // level is drawn in its pose and every mesh with its texture set of the clock's time
    // (animationframes.h); at 0 that is the first keyframe and the first set.
    void animate() override;
    bool isAnimated() const override;
    void rewind() override;
    long long elapsedMs() const { return m_elapsedMs; }
    // Negative times are 0.
    void setElapsedMs(long long elapsedMs);
    int drawnTextureSet(int meshIndex) const;

    // The levels the user chose to see; every level is shown until told otherwise, also one
    // added later.
    void setLevelShown(int level, bool shown);
    bool isLevelShown(int level) const;

    // Where the level's connector is drawn now (pose and preview), in the model's units;
    // nothing when the level is not drawn or has no such connector.
    std::optional<Vertex<float>> drawnConnector(int level, int connector) const;
    // Connectors at one point share one marker, labelled "0, 3".
    QVector<Marker> markers() const override;
    // The vertices of every level drawn now, then, when withConnectors, their connectors.
    std::vector<ShownPoint> shownPoints(bool withConnectors) const;

    // One triangle of one mesh; -1 in either names none.
    struct MeshTriangle {
        int mesh = -1;
        int triangle = -1;
        bool operator==(const MeshTriangle& other) const { return mesh == other.mesh && triangle == other.triangle; }
    };
    // The triangle filled over the drawing (the one under the mouse in the UV layout).
    void setHighlightedTriangle(MeshTriangle triangle) { m_highlightedTriangle = triangle; }
    MeshTriangle highlightedTriangle() const { return m_highlightedTriangle; }
    // The nearest drawn triangle that the ray (in the viewer's units) meets in front of its
    // origin, from either side.
    MeshTriangle triangleAt(const Vertex<float>& origin, const Vertex<float>& direction) const;
    // The selected triangles, tinted over their faces; the triangle under the mouse lies over
    // them.
    void setSelection(TriangleSelection selection) { m_selection = std::move(selection); }
    const TriangleSelection& selection() const { return m_selection; }
    // The point where that ray meets that triangle, as a point of its mesh in model units (the
    // keyframe pose taken off, the scale preview kept, as ShownPoint::position).
    struct FacePoint {
        int mesh = -1;
        Vertex<float> position{0.0f, 0.0f, 0.0f};
    };
    std::optional<FacePoint> facePointAt(const Vertex<float>& origin, const Vertex<float>& direction) const;

    void render() override;

private:
    // The nearest drawn triangle a ray meets, and the weights of its second and third corners
    // at the point it meets it.
    struct NearestHit {
        MeshTriangle triangle;
        float u = 0.0f;
        float v = 0.0f;
    };
    NearestHit nearestHit(const Vertex<float>& origin, const Vertex<float>& direction) const;
    bool bindTextures(QOpenGLFunctions_2_1& gl, int type);
    void unbindTextures(QOpenGLFunctions_2_1& gl, int type);
    std::uint32_t textureId(kxm_texture_type_t slot) const;
    void updateDisplay();
    // The level's pose now, when it is drawn: shown in the level list and by its keyframe.
    std::optional<LevelPose> drawnPose(int meshIndex) const;
    // Multiplies the level's placement (preview and pose) onto the model-view matrix; false,
    // with the matrix untouched, when the level is not drawn now.
    bool placeLevel(int meshIndex) const;
    void drawMeshes(bool textured);
    void drawOutlines();
    // Fills the mesh's triangles in the colour (its alpha blends them over their faces).
    void fillTriangles(int meshIndex, const std::vector<int>& triangles, const GLfloat* rgba);

    const KXM& m_model;
    const PreviewScale& m_preview;
    std::map<kxm_texture_type_t, std::uint32_t> m_textureIds;
    QColor m_teamColour{0, 96, 0, 255};
    Shading m_shading = Shading::Flat;
    bool m_wireframeDrawn = false;
    bool m_activeMeshHighlighted = false;
    // One entry per mesh, made from it by updateDisplay(); an undrawable mesh gets an empty one.
    std::vector<MeshBuffers> m_buffers;
    bool m_displayIsStale = true;
    long long m_elapsedMs = 0;
    std::vector<bool> m_levelIsHidden;
    MeshTriangle m_highlightedTriangle;
    TriangleSelection m_selection;
};
