#pragma once

#include "geometry.h"
#include "gltexture.h"
#include "iglrenderable.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"
#include "qtglview.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class Attachments;
class ModelDrawing;
class QOpenGLFramebufferObject;

// How a picture of a model is taken: its size in pixels, the direction it is seen from (framed
// as the window frames the model), the background (alpha 0 for a transparent one) and whether
// the grid, the axes and the connectors are drawn over it.
struct PictureSettings {
    QSize size{512, 512};
    QtGLView::ViewPoint viewPoint = QtGLView::ViewPoint::Start;
    QColor background;
    bool overlays = false;
};

// The window's view without a window: draws drawables into images with the view's lighting,
// camera and framing, through the same drawing code and shaders, anti-aliased by
// multisampling. It owns the textures and the shader programs its drawables use, like the
// window's viewer.
//
// Needs a current OpenGL context with the 2.1 entry points for its whole life (the window's
// own, or one of the headless platform); create() refuses to make one otherwise.
class OffscreenView : public IGLTextureManager, public IGLShaderManager {
public:
    // Null with the reason when the context is missing or cannot compile the built-in shaders.
    static std::unique_ptr<OffscreenView> create(QString& problem);
    ~OffscreenView() override;
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // Hands the drawable this view's texture and shader managers, or takes them back; a model
    // attached here draws with the built-in PIE3 program (SHADER_PIE3).
    void attach(IGLRenderable& drawable);
    void detach(IGLRenderable& drawable);

    // Makes the drawing as it is drawn now the scene, as the window does when it opens a model
    // (and View > Frame Model does): its drawn bounds, or the empty view's scene without any.
    void frameScene(const ModelDrawing& drawing);
    // The same for a unit: the model with every part placed on it now.
    void frameScene(const Attachments& unit);
    // The drawing at the time its clock shows, in the scene framed last, seen from the view
    // point as the window frames the scene from it. A null image when the context cannot hold
    // a picture of that size. What is drawn alongside (the parts of a unit) comes after it.
    QImage draw(ModelDrawing& drawing, const PictureSettings& settings, IGLRenderable* alongside = nullptr);

    GLTexture createTexture(const QString& fileName) override;
    void deleteTexture(std::uint32_t textureId) override;
    void deleteTexture(const QString& fileName) override;
    void deleteAllTextures() override;
    QString getTextureFileName(std::uint32_t textureId) const override;

    bool loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName) override;
    void freeShader(int type) override;

private:
    struct CachedTexture {
        GLTexture texture;
        int holders = 0;
    };

    OffscreenView();
    bool prepareFramebuffers(const QSize& size);
    // The box as the scene, or the empty view's scene when nothing is drawn (hasBox false).
    void frameBox(bool hasBox, const Vertex<float>& min, const Vertex<float>& max);
    // The connectors' numbers, written over the picture as the window writes them over its view.
    void drawMarkerLabels(const ModelDrawing& drawing, QImage& image) const;

    QHash<QString, CachedTexture> m_textures;
    std::unique_ptr<QOpenGLFramebufferObject> m_multisampled;
    std::unique_ptr<QOpenGLFramebufferObject> m_resolved;
    qglviewer::Camera m_camera;
    float m_gridCellSize = 1.0f;
};
