#pragma once

#include "gltexture.h"
#include "iglmarkedrenderable.h"
#include "iglrenderable.h"
#include "iglshadermanager.h"
#include "igltexturemanager.h"

#include <QBasicTimer>
#include <QElapsedTimer>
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

    // The directions the camera can look at the scene from: the start view (from the front,
    // above and a little to the right), straight from the front (-z), from the side (+x) and
    // from the top (+y, the front at the bottom of the view).
    enum class ViewPoint { Start, Front, Side, Top };
    // The box (in the viewer's units) becomes the scene: its centre and radius, and with them
    // the clipping planes, the axes' length and the grid's cell size.
    void setSceneBox(const qglviewer::Vec& min, const qglviewer::Vec& max);
    // The scene of an empty view: radius 3 around the origin, one-unit grid cells.
    void resetScene();
    // Turns the camera to look from the view point and moves it until the whole scene is in
    // view, with a margin.
    void showSceneFrom(ViewPoint viewPoint);
    // The same two steps on any camera (a picture drawn without a window frames its model so);
    // placeScene gives the grid's cell size.
    static float placeScene(qglviewer::Camera& camera, const qglviewer::Vec& min, const qglviewer::Vec& max);
    static void aimCamera(qglviewer::Camera& camera, ViewPoint viewPoint);
    // A power of two near a third of the scene radius; 1 for the empty view.
    float gridCellSize() const { return m_gridCellSize; }

    // The overlay's floor grid, labelled axes and marker crosses on their own, in the current
    // context with a camera's matrices loaded: a picture drawn without a window draws them so.
    static void drawFloorGrid(float cellSize);
    static void drawSceneAxes(qreal length);
    static void drawMarkerCrosses(const qglviewer::Camera& camera, const QVector<IGLMarkedRenderable::Marker>& markers);
    // Half the size of a marker's cross, and the offset of its label (right and up), in pixels.
    static constexpr qreal kMarkerLabelOffset = 6.0;

    // Labelled points of the drawables (IGLMarkedRenderable) drawn over the scene.
    void setMarkersDrawn(bool drawn);
    bool markersDrawn() const { return m_markersDrawn; }

    // While playing, the animatable drawables of the render list get a tick for every
    // IAnimatable::kAnimationTickMs of real time (several at once after a slow frame) and the
    // view is redrawn, but only as long as one of them is animated: without animation no timer
    // runs. Stopping pauses them where they are.
    void setAnimationPlaying(bool playing);
    bool isAnimationPlaying() const { return m_animationPlaying; }
    // Starts or stops the ticks after the drawables changed; call when a model was replaced.
    void updateAnimation();

    // The texts of the help window (H): its first tab, the keyboard tab and the mouse tab.
    void setHelpTexts(const QString& help, const QString& keyboard, const QString& mouse);
    QString helpString() const override { return m_helpText; }
    QString keyboardString() const override { return m_keyboardText; }
    QString mouseString() const override { return m_mouseText; }

signals:
    // After every tick of playback.
    void animationAdvanced();
    // After changed image files were uploaded again into their textures.
    void texturesReloaded(const QStringList& fileNames);

protected:
    void timerEvent(QTimerEvent* event) override;
    void animate() override;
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

    static qglviewer::Vec startViewDirection();
    void attach(IGLRenderable* drawable, bool detach);
    bool hasShaderSupport();
    void drawMarkers();
    CacheEntry findTexture(std::uint32_t textureId);
    void releaseTexture(CacheEntry entry);
    CacheEntry removeTexture(CacheEntry entry);
    void removeReleasedTextures();
    void reloadTextures();

    float m_gridCellSize = 1.0f;
    bool m_markersDrawn = false;
    bool m_animationPlaying = false;
    // Since the ticks started, and how many the drawables got.
    QElapsedTimer m_playbackClock;
    long long m_ticksPlayed = 0;
    QString m_helpText;
    QString m_keyboardText;
    QString m_mouseText;
};
