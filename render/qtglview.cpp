#include "qtglview.h"

#include "ianimatable.h"
#include "viewlighting.h"

#include <QOpenGLShaderProgram>

// The compiled-in shader pair lives in this static library; a resource object is only linked
// into a program when something refers to it, and this is that reference.
static void initShaderResources()
{
    Q_INIT_RESOURCE(shaders);
}

namespace {
const qglviewer::Vec kCameraPosition(1.0, 4.24, -4.24);
} // namespace

QtGLView::QtGLView(QWidget* parent) : QGLViewer(parent)
{
    initShaderResources();
    connect(&fileWatcher, &QFileSystemWatcher::fileChanged, this, &QtGLView::textureChanged);
    setShortcut(DISPLAY_FPS, 0);
    // Keys that must never act behind the editor's back: Escape would quit without asking,
    // Return starts an animation loop that redraws at full speed, and Ctrl+S belongs to
    // File > Save (screenshots have their own menu entry).
    setShortcut(EXIT_VIEWER, 0);
    setShortcut(ANIMATION, 0);
    setShortcut(SAVE_SCREENSHOT, 0);
    // Space plays and pauses the model's animation and M measures; flying keeps a key of its own.
    setShortcut(CAMERA_MODE, Qt::Key_V);
    // F1 is Help, and the other function keys have no camera paths either: a key pressed by
    // mistake would move the camera away to a stored position. With no paths, there are none
    // to show.
    for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key)
        setPathKey(-key);
    setShortcut(EDIT_CAMERA, 0);
    setGridIsDrawn(true);
    setAxisIsDrawn(true);
}

QtGLView::~QtGLView()
{
    for (IGLRenderable* drawable : renderList)
        attach(drawable, true);
    // The drawables gave their textures back above; the rest goes with the context current.
    makeCurrent();
    deleteAllTextures();
    reloadTimer.stop();
    renderList.clear();
    qDeleteAll(programs);
    programs.clear();
}

void QtGLView::addToRenderList(IGLRenderable* drawable)
{
    attach(drawable, false);
    renderList.append(drawable);
}

void QtGLView::removeFromRenderList(IGLRenderable* drawable)
{
    renderList.removeOne(drawable);
}

void QtGLView::clearRenderList()
{
    renderList.clear();
}

void QtGLView::attach(IGLRenderable* drawable, bool detach)
{
    if (auto* textured = dynamic_cast<IGLTexturedRenderable*>(drawable))
        textured->setTextureManager(detach ? nullptr : this);
    if (auto* shaded = dynamic_cast<IGLShaderRenderable*>(drawable))
        shaded->setShaderManager(detach ? nullptr : this);
}

void QtGLView::init()
{
    setUpViewState();
    // The library set its own background while it initialised.
    setBackgroundColor(defaultViewBackground());

    resetScene();
    camera()->setPosition(kCameraPosition);
    camera()->setViewDirection(startViewDirection());
    Q_EMIT viewerInitialized();
}

void QtGLView::draw()
{
    placeViewLight();
    // A copy: a drawable may change the list while it is drawn.
    const QList<IGLRenderable*> drawables = renderList;
    for (IGLRenderable* drawable : drawables)
        drawable->render();
}

void QtGLView::setAnimationPlaying(bool playing)
{
    m_animationPlaying = playing;
    updateAnimation();
}

void QtGLView::updateAnimation()
{
    bool isAnimated = false;
    for (IGLRenderable* drawable : renderList)
        if (auto* animatable = dynamic_cast<IAnimatable*>(drawable))
            isAnimated = isAnimated || animatable->isAnimated();
    const bool ticks = m_animationPlaying && isAnimated;
    if (ticks && !animationIsStarted()) {
        setAnimationPeriod(IAnimatable::kAnimationTickMs);
        m_playbackClock.start();
        m_ticksPlayed = 0;
        startAnimation();
    } else if (!ticks && animationIsStarted()) {
        stopAnimation();
    }
}

void QtGLView::animate()
{
    // The library's timer may be started by others too; only playback moves the drawables.
    if (m_animationPlaying && m_playbackClock.isValid()) {
        // The timer fires late when drawing takes longer than a tick: the drawables get every
        // tick that is due, so the animation keeps the real pace.
        const long long due = (m_playbackClock.elapsed() + IAnimatable::kAnimationTickMs / 2) / IAnimatable::kAnimationTickMs;
        const QList<IGLRenderable*> drawables = renderList;
        for (; m_ticksPlayed < due; ++m_ticksPlayed)
            for (IGLRenderable* drawable : drawables)
                if (auto* animatable = dynamic_cast<IAnimatable*>(drawable))
                    animatable->animate();
        Q_EMIT animationAdvanced();
    }
    QGLViewer::animate();
}

void QtGLView::setHelpTexts(const QString& help, const QString& keyboard, const QString& mouse)
{
    m_helpText = help;
    m_keyboardText = keyboard;
    m_mouseText = mouse;
}
