/*
 * Draws models into images in whatever OpenGL context is current, and serves as texture and shader
 * manager for the drawables attached to it. A picture takes three steps: attach() hands over the
 * managers, frameScene() fits the camera's scene to the drawn bounds, and draw() renders into a
 * multisampled framebuffer, resolves it and reads the image back. The camera and the grid cell
 * size carry the framing from one call to the next, so several pictures can share one scene.
 * Textures are cached by file name with a count of holders, and released ones are deleted only
 * once the cache has grown past a limit.
 */
#include "offscreenview.h"

#include "attachments.h"
#include "glfunctions.h"
#include "modeldrawing.h"
#include "shaderlink.h"
#include "shadertype.h"
#include "textureimage.h"
#include "textureupload.h"
#include "viewlighting.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QPainter>

namespace {
// Released pages stay for the next models, which in a mod often share them.
constexpr int kKeepReleasedUpTo = 8;
constexpr int kSamples = 4;
// The scene of an empty view, as the window has it.
constexpr qreal kEmptySceneRadius = 3.0;
// A path that starts with ":/" names a Qt resource, so these shaders are built into the program
// and need no files on disk.
const QString kBuiltInVertexShader = QStringLiteral(":/data/shaders/pie3.vert");
const QString kBuiltInFragmentShader = QStringLiteral(":/data/shaders/pie3.frag");
} // namespace

OffscreenView::OffscreenView() = default;

std::unique_ptr<OffscreenView> OffscreenView::create(QString& problem)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !currentGLFunctions()) {
        problem = QStringLiteral("no OpenGL 2.1 context is current");
        return nullptr;
    }
    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms(context)) {
        problem = QStringLiteral("the OpenGL context has no shader programs");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it. On a failure below, the
    // pointer destroys the view while the context is still current.
    std::unique_ptr<OffscreenView> view(new OffscreenView);
    if (!view->loadShader(SHADER_PIE3, kBuiltInVertexShader, kBuiltInFragmentShader)) {
        problem = QStringLiteral("the built-in shaders do not compile in this OpenGL context");
        return nullptr;
    }
    setUpViewState();
    return view;
}

// Deletes OpenGL objects, so the context must still be current here; the framebuffers follow as
// the members are destroyed.
OffscreenView::~OffscreenView()
{
    deleteAllTextures();
    qDeleteAll(programs);
    programs.clear();
}

// One drawable may implement both interfaces, one or neither, so each is asked for separately and
// a missing one is skipped.
void OffscreenView::attach(IGLRenderable& drawable)
{
    if (auto* textured = dynamic_cast<IGLTexturedRenderable*>(&drawable))
        textured->setTextureManager(this);
    if (auto* shaded = dynamic_cast<IGLShaderRenderable*>(&drawable)) {
        shaded->setShaderManager(this);
        shaded->setActiveShader(SHADER_PIE3);
    }
}

// For a ModelDrawing, setting a null texture manager gives its textures back to this view, so the
// view must still exist when this is called.
void OffscreenView::detach(IGLRenderable& drawable)
{
    if (auto* textured = dynamic_cast<IGLTexturedRenderable*>(&drawable))
        textured->setTextureManager(nullptr);
    if (auto* shaded = dynamic_cast<IGLShaderRenderable*>(&drawable))
        shaded->setShaderManager(nullptr);
}

// Both framebuffers are made and dropped together, so the size of the resolved one stands for the
// pair. A failure drops both, and the next call tries again, whatever size it asks for.
bool OffscreenView::prepareFramebuffers(const QSize& size)
{
    if (m_resolved && m_resolved->size() == size)
        return true;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setSamples(kSamples);
    m_multisampled = std::make_unique<QOpenGLFramebufferObject>(size, format);
    m_resolved = std::make_unique<QOpenGLFramebufferObject>(size);
    if (m_multisampled->isValid() && m_resolved->isValid())
        return true;
    m_multisampled.reset();
    m_resolved.reset();
    return false;
}

void OffscreenView::frameScene(const ModelDrawing& drawing)
{
    Vertex<float> min{};
    Vertex<float> max{};
    const bool hasBox = drawing.drawnBounds(min, max);
    frameBox(hasBox, min, max);
}

void OffscreenView::frameScene(const Attachments& unit)
{
    Vertex<float> min{};
    Vertex<float> max{};
    const bool hasBox = unit.drawnBounds(min, max);
    frameBox(hasBox, min, max);
}

// placeScene() sets the scene in the camera and returns the grid's cell size to match; both stay
// in use until the next framing.
void OffscreenView::frameBox(bool hasBox, const Vertex<float>& min, const Vertex<float>& max)
{
    if (hasBox) {
        m_gridCellSize = QtGLView::placeScene(m_camera, qglviewer::Vec(min.x, min.y, min.z), qglviewer::Vec(max.x, max.y, max.z));
    } else {
        m_camera.setSceneCenter(qglviewer::Vec(0.0, 0.0, 0.0));
        m_camera.setSceneRadius(kEmptySceneRadius);
        m_gridCellSize = 1.0f;
    }
}

QImage OffscreenView::draw(ModelDrawing& drawing, const PictureSettings& settings, IGLRenderable* alongside)
{
    if (!prepareFramebuffers(settings.size))
        return QImage();
    m_multisampled->bind();
    glViewport(0, 0, settings.size.width(), settings.size.height());
    const QColor background = settings.background.isValid() ? settings.background : defaultViewBackground();
    glClearColor(static_cast<GLfloat>(background.redF()), static_cast<GLfloat>(background.greenF()),
                 static_cast<GLfloat>(background.blueF()), static_cast<GLfloat>(background.alphaF()));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The screen size comes first because the projection depends on its aspect ratio. The light
    // comes after the model-view matrix because OpenGL transforms a light's position by the matrix
    // current when it is set.
    m_camera.setScreenWidthAndHeight(settings.size.width(), settings.size.height());
    QtGLView::aimCamera(m_camera, settings.viewPoint);
    m_camera.loadProjectionMatrix();
    m_camera.loadModelViewMatrix();
    placeViewLight();
    drawing.render();
    if (alongside)
        alongside->render();
    if (settings.overlays) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        QtGLView::drawFloorGrid(m_gridCellSize);
        QtGLView::drawSceneAxes(m_camera.sceneRadius());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        QtGLView::drawMarkerCrosses(m_camera, drawing.markers());
        // The overlays turned off texturing, lighting and the depth test. create() sets the view
        // state only once, so it is set again here or the next picture would be drawn without
        // them.
        setUpViewState();
    }
    m_multisampled->release();
    // The blit merges the samples of each pixel into the plain framebuffer, which is the one the
    // image is read from.
    QOpenGLFramebufferObject::blitFramebuffer(m_resolved.get(), m_multisampled.get());
    QImage image = m_resolved->toImage();
    // RGB32 has no alpha, so blending cannot leave translucent pixels in a picture with an opaque
    // background; with any other background the alpha is kept.
    image = background.alpha() == 255 ? image.convertToFormat(QImage::Format_RGB32)
                                      : image.convertToFormat(QImage::Format_ARGB32);
    if (settings.overlays)
        drawMarkerLabels(drawing, image);
    return image;
}

// Projects with the matrices draw() has just loaded from the camera, so it must run after them and
// before the camera moves. The projected y grows downwards as in the image, hence the offset puts
// a label up and to the right of its marker.
void OffscreenView::drawMarkerLabels(const ModelDrawing& drawing, QImage& image) const
{
    QPainter painter(&image);
    painter.setPen(QColor(255, 217, 51));
    for (const IGLMarkedRenderable::Marker& marker : drawing.markers()) {
        const qglviewer::Vec at = m_camera.projectedCoordinatesOf(qglviewer::Vec(marker.x, marker.y, marker.z));
        painter.drawText(QPointF(at.x + QtGLView::kMarkerLabelOffset, at.y - QtGLView::kMarkerLabelOffset), marker.label);
    }
}

GLTexture OffscreenView::createTexture(const QString& fileName)
{
    if (fileName.isEmpty())
        return GLTexture();
    // An image that cannot be read is cached too, with id 0, so further requests do not read the
    // file again while the entry stays. Each call adds one holder, to be matched by one
    // deleteTexture().
    auto cached = m_textures.find(fileName);
    if (cached == m_textures.end()) {
        const QImage image = readTextureImage(fileName);
        const GLuint id = image.isNull() ? 0 : uploadNewTexture(image);
        cached = m_textures.insert(fileName, {GLTexture(id, image.width(), image.height()), 0});
    }
    ++cached->holders;
    return cached->texture;
}

void OffscreenView::deleteTexture(std::uint32_t textureId)
{
    // Id 0 is no texture: it never names a cache entry, also not that of an unreadable image.
    if (textureId == 0)
        return;
    // Returns straight after the call, because it may erase entries and leave this iterator
    // invalid.
    for (auto entry = m_textures.begin(); entry != m_textures.end(); ++entry)
        if (entry->texture.id == textureId)
            return deleteTexture(entry.key());
}

void OffscreenView::deleteTexture(const QString& fileName)
{
    const auto entry = m_textures.find(fileName);
    if (entry == m_textures.end())
        return;
    // fileName may refer to the key of an entry erased below (the overload by id passes it so), so
    // it must not be used after the lookup.
    entry->holders = std::max(0, entry->holders - 1);
    if (m_textures.size() <= kKeepReleasedUpTo)
        return;
    // Past the limit every texture without a holder goes, not just the surplus: of 9 entries with
    // 3 unheld, 6 remain. Held ones stay, however many there are.
    for (auto unused = m_textures.begin(); unused != m_textures.end();) {
        if (unused->holders > 0) {
            ++unused;
            continue;
        }
        const GLuint id = unused->texture.id;
        if (id != 0)
            glDeleteTextures(1, &id);
        unused = m_textures.erase(unused);
    }
}

// Ignores the holder counts: ids handed out earlier name no texture after this.
void OffscreenView::deleteAllTextures()
{
    for (const CachedTexture& entry : qAsConst(m_textures)) {
        const GLuint id = entry.texture.id;
        if (id != 0)
            glDeleteTextures(1, &id);
    }
    m_textures.clear();
}

QString OffscreenView::getTextureFileName(std::uint32_t textureId) const
{
    if (textureId == 0)
        return QString();
    for (auto entry = m_textures.cbegin(); entry != m_textures.cend(); ++entry)
        if (entry->texture.id == textureId)
            return entry.key();
    return QString();
}

bool OffscreenView::loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName)
{
    // The old program goes first, so a pair that fails to link leaves the type without a program.
    freeShader(type);
    QOpenGLShaderProgram* program = linkShaderPair(vertexFileName, fragmentFileName, nullptr);
    if (program)
        programs.insert(type, program);
    return program != nullptr;
}

void OffscreenView::freeShader(int type)
{
    // take() returns null for a type without a program, and deleting null does nothing.
    delete programs.take(type);
}
