#pragma once

#include "gltexture.h"
#include "iglrenderable.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"

#include <QBasicTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QGLViewer/qglviewer.h>

#include <cstdint>

// The 3D view: a libQGLViewer widget with fixed lighting, a render list of drawables, an
// overlay of light symbol, floor grid and labelled axes, and the owner of the OpenGL
// resources: the texture cache and one shader program per shader type.
//
// The OpenGL context exists from init() on (signal viewerInitialized()); texture and shader
// operations before that give no texture and no program. Never reparent the widget: that
// makes a new context, runs init() again and orphans every texture and program.
class QtGLView : public QGLViewer, public IGLTextureManager, public IGLShaderManager {
    Q_OBJECT

public:
    // The cache's record of one image file. refCount never goes below 0.
    class ManagedGLTexture : public GLTexture {
    public:
        ManagedGLTexture() = default;
        explicit ManagedGLTexture(const GLTexture& texture) : GLTexture(texture) {}
        virtual ~ManagedGLTexture() = default;
        ManagedGLTexture(const ManagedGLTexture&) = default;
        ManagedGLTexture& operator=(const ManagedGLTexture&) = default;

        std::int32_t refCount = 0;
        bool needsReload = false;
    };

    explicit QtGLView(QWidget* parent = nullptr);
    // Detaches every drawable of the render list, then frees the textures and programs.
    ~QtGLView() override;

    // Hands the drawable this viewer as texture and shader manager and appends it; the same
    // drawable added twice is drawn twice. The list does not own its drawables: whoever
    // destroys one while the viewer lives removes it first.
    void addToRenderList(IGLRenderable* drawable);
    // Removes the first occurrence; the drawable keeps its managers.
    void removeFromRenderList(IGLRenderable* drawable);
    void clearRenderList();

    GLTexture createTexture(const QString& fileName) override;
    // Id 0 is "no texture": it never names a cache entry, also not that of an unreadable image.
    void deleteTexture(std::uint32_t textureId) override;
    void deleteTexture(const QString& fileName) override;
    void deleteAllTextures() override;
    QString getTextureFileName(std::uint32_t textureId) const override;

    // The file names may be resource paths (":/data/shaders/pie3.vert"). A failure is
    // reported as a warning with the program's log and leaves the type without a program.
    bool loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName) override;
    void freeShader(int type) override;

signals:
    // After changed image files were uploaded again into their textures.
    void texturesReloaded(const QStringList& fileNames);

protected:
    void timerEvent(QTimerEvent* event) override;
    void init() override;
    void draw() override;
    // Replaces the library's overlay (grid, axes, frame rate) with the system's own.
    void postDraw() override;

    QList<IGLRenderable*> renderList;
    QHash<QString, ManagedGLTexture> textureCache;
    QFileSystemWatcher fileWatcher;
    QBasicTimer reloadTimer;

private slots:
    void textureChanged(const QString& fileName);

private:
    using CacheEntry = QHash<QString, ManagedGLTexture>::iterator;

    void attach(IGLRenderable* drawable, bool detach);
    bool hasShaderSupport();
    void drawGrid() const;
    void drawAxes() const;
    CacheEntry findTexture(std::uint32_t textureId);
    void releaseTexture(CacheEntry entry);
    CacheEntry removeTexture(CacheEntry entry);
    void removeReleasedTextures();
    void reloadTextures();
};
