#include "qtglview.h"

#include "ianimatable.h"

#include <QOpenGLShaderProgram>

// The compiled-in shader pair lives in this static library; a resource object is only linked
// into a program when something refers to it, and this is that reference.
static void initShaderResources()
{
    Q_INIT_RESOURCE(shaders);
}

namespace {
const GLfloat kGlobalAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
// Ambient and diffuse light sum to less than one, so a white material (the models' usual one)
// shows faces at different angles to the light in different brightness instead of all white.
const GLfloat kLightAmbient[] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat kLightDiffuse[] = {0.65f, 0.65f, 0.65f, 1.0f};
const GLfloat kLightSpecular[] = {0.3f, 0.3f, 0.3f, 1.0f};
// w = 0: a directional light, set every frame so that it stays fixed in world space.
const GLfloat kLightPosition[] = {225.0f, 600.0f, 450.0f, 0.0f};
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
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kGlobalAmbient);
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, 1.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);

    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    // The library's own set-up turns colour material on; the model's materials need it off.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, 0.05f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    resetScene();
    camera()->setPosition(kCameraPosition);
    camera()->setViewDirection(startViewDirection());
    Q_EMIT viewerInitialized();
}

void QtGLView::draw()
{
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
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
