#include "qtglview.h"
#include "textureimage.h"
#include "textureupload.h"

#include <QFileInfo>
#include <QImage>
#include <QTimerEvent>

#include <algorithm>

namespace {
// Released textures stay cached for reuse while the cache holds at most this many entries.
constexpr int kKeepReleasedUpTo = 2;
// Editors write a file in several steps; the reload waits for the last change notice.
constexpr int kReloadDelayMs = 800;
} // namespace

GLTexture QtGLView::createTexture(const QString& fileName)
{
    if (fileName.isEmpty())
        return GLTexture();
    const CacheEntry cached = textureCache.find(fileName);
    if (cached != textureCache.end()) {
        ++cached->refCount;
        return GLTexture(cached->id, cached->width, cached->height);
    }

    // An unreadable image is cached all the same, as id 0 ("no texture"), so that it is
    // watched and shared like any other.
    const QImage image = readTextureImage(fileName);
    makeCurrent();
    const GLuint id = image.isNull() || !context() ? 0 : uploadNewTexture(image);
    ManagedGLTexture entry(GLTexture(id, image.width(), image.height()));
    entry.refCount = 1;
    textureCache.insert(fileName, entry);
    // A watcher cannot follow a file that does not exist (and warns when asked to).
    if (QFileInfo::exists(fileName))
        fileWatcher.addPath(fileName);
    if (textureCache.size() > kKeepReleasedUpTo)
        removeReleasedTextures();
    return GLTexture(entry.id, entry.width, entry.height);
}

void QtGLView::deleteTexture(std::uint32_t textureId)
{
    const CacheEntry entry = findTexture(textureId);
    if (entry != textureCache.end())
        releaseTexture(entry);
}

void QtGLView::deleteTexture(const QString& fileName)
{
    const CacheEntry entry = textureCache.find(fileName);
    if (entry != textureCache.end())
        releaseTexture(entry);
}

void QtGLView::deleteAllTextures()
{
    for (CacheEntry entry = textureCache.begin(); entry != textureCache.end();)
        entry = removeTexture(entry);
}

QString QtGLView::getTextureFileName(std::uint32_t textureId) const
{
    if (textureId == 0)
        return QString();
    const auto found = std::find_if(textureCache.constBegin(), textureCache.constEnd(),
                                    [textureId](const ManagedGLTexture& entry) { return entry.id == textureId; });
    return found == textureCache.constEnd() ? QString() : found.key();
}

QtGLView::CacheEntry QtGLView::findTexture(std::uint32_t textureId)
{
    // Several unreadable images share id 0; releasing "no texture" must not release one of them.
    if (textureId == 0)
        return textureCache.end();
    return std::find_if(textureCache.begin(), textureCache.end(),
                        [textureId](const ManagedGLTexture& entry) { return entry.id == textureId; });
}

void QtGLView::releaseTexture(CacheEntry entry)
{
    entry->refCount = std::max(0, entry->refCount - 1);
    if (entry->refCount == 0 && textureCache.size() > kKeepReleasedUpTo)
        removeTexture(entry);
}

QtGLView::CacheEntry QtGLView::removeTexture(CacheEntry entry)
{
    fileWatcher.removePath(entry.key());
    if (entry->id != 0) {
        makeCurrent();
        const GLuint id = entry->id;
        glDeleteTextures(1, &id);
    }
    return textureCache.erase(entry);
}

void QtGLView::removeReleasedTextures()
{
    for (CacheEntry entry = textureCache.begin(); entry != textureCache.end();)
        entry = entry->refCount <= 0 ? removeTexture(entry) : std::next(entry);
}

void QtGLView::textureChanged(const QString& fileName)
{
    const CacheEntry entry = textureCache.find(fileName);
    if (entry == textureCache.end())
        return;
    entry->needsReload = true;
    reloadTimer.start(kReloadDelayMs, this);
}

void QtGLView::timerEvent(QTimerEvent* event)
{
    // The library runs timers of its own and does not look at the timer id.
    if (event->timerId() != reloadTimer.timerId()) {
        QGLViewer::timerEvent(event);
        return;
    }
    reloadTimer.stop();
    reloadTextures();
}

void QtGLView::reloadTextures()
{
    makeCurrent();
    QStringList reloaded;
    for (CacheEntry entry = textureCache.begin(); entry != textureCache.end(); ++entry) {
        if (!entry->needsReload)
            continue;
        entry->needsReload = false;
        // Editors that save by writing a new file and renaming it end the old watch.
        if (QFileInfo::exists(entry.key()) && !fileWatcher.files().contains(entry.key()))
            fileWatcher.addPath(entry.key());
        const QImage image = readTextureImage(entry.key());
        // Id 0 is no texture object of ours; uploading there would fill OpenGL's default texture.
        if (image.isNull() || entry->id == 0 || !context())
            continue;
        glBindTexture(GL_TEXTURE_2D, entry->id);
        uploadTextureLevel0(image);
        reloaded.append(entry.key());
    }
    update();
    if (!reloaded.isEmpty())
        emit texturesReloaded(reloaded);
}
