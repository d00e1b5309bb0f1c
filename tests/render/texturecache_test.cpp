/*
 * Checks how the viewer shares, counts, drops and reloads the textures it makes from image files,
 * by comparing its cache and file watcher with what OpenGL itself reports. One viewer, and so one
 * context and one cache, serves the whole run, while the image folder is new for each test. The
 * cache is emptied after each test, and the checks on its exact size, keys and watched files rely
 * on that. Pictures are written to the folder, loaded through the viewer by path and released by
 * id or by path.
 */
#include "gltestmain.h"
#include "viewerfixture.h"

#include <QFile>

namespace {

// The viewer with its cache in reach of the checks.
class CacheView : public QtGLView {
public:
    using QtGLView::fileWatcher;
    using QtGLView::reloadTimer;
    using QtGLView::textureCache;
};

// glIsTexture answers for the current context, so the viewer's context has to be made current
// first. A deleted name gives false.
bool isTexture(CacheView& viewer, GLuint id)
{
    viewer.makeCurrent();
    return glIsTexture(id) == GL_TRUE;
}

} // namespace

class TextureCacheTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The result is null when the window does not appear. The failed check then makes Qt Test
        // skip the test functions, which use the pointer unchecked.
        m_viewer = makeShownViewer<CacheView>(64, 64);
        QVERIFY(m_viewer);
    }

    void init()
    {
        // Replacing the pointer also deletes the previous test's folder. By then cleanup has
        // emptied the cache, so those files are no longer in use there.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { m_viewer->deleteAllTextures(); }

    void emptyNameTouchesNothing()
    {
        const GLTexture texture = m_viewer->createTexture(QString());
        QCOMPARE(texture.getId(), 0u);
        QVERIFY(m_viewer->textureCache.isEmpty());
        QVERIFY(m_viewer->fileWatcher.files().isEmpty());
    }

    void holdersShareOneTexture()
    {
        const QString file = writeSolidPng(*m_dir, "a.png", Qt::red, QSize(4, 2));
        const GLTexture first = m_viewer->createTexture(file);
        const GLTexture second = m_viewer->createTexture(file);
        QVERIFY(first.getId() != 0);
        QCOMPARE(second.getId(), first.getId());
        QCOMPARE(second.getWidth(), 4);
        QCOMPARE(second.getHeight(), 2);
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 2);
        QCOMPARE(m_viewer->getTextureFileName(first.getId()), file);
        QCOMPARE(m_viewer->fileWatcher.files(), QStringList{file});

        // Alone in the cache, a released texture stays for reuse, and its count stops at 0.
        for (int release = 0; release < 3; ++release)
            m_viewer->deleteTexture(first.getId());
        // Two holders and three releases take the count through 2, 1, 0 and again 0. At -1 the
        // next holder would bring it only to 0 and look like none.
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 0);
        QVERIFY(isTexture(*m_viewer, first.getId()));
        QCOMPARE(m_viewer->createTexture(file).getId(), first.getId());
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 1);

        // Only one texture is cached, so neither this id nor the path below names an entry, and
        // the one holder must stay counted.
        m_viewer->deleteTexture(first.getId() + 100);
        m_viewer->deleteTexture(m_dir->filePath("unknown.png"));
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 1);
    }

    void releasedTexturesGoOnceTheCacheHoldsMoreThanTwo()
    {
        const QString a = writeSolidPng(*m_dir, "a.png", Qt::red);
        const QString b = writeSolidPng(*m_dir, "b.png", Qt::green);
        const QString c = writeSolidPng(*m_dir, "c.png", Qt::blue);
        const GLuint idA = m_viewer->createTexture(a).getId();
        const GLuint idB = m_viewer->createTexture(b).getId();
        // One release goes by id and the other by path. Both counts reach 0, but two entries are
        // not more than two, so both stay.
        m_viewer->deleteTexture(idA);
        m_viewer->deleteTexture(b);
        QCOMPARE(m_viewer->textureCache.size(), 2);

        // A third texture sweeps out both released ones.
        m_viewer->createTexture(c);
        QCOMPARE(m_viewer->textureCache.keys(), QStringList{c});
        QCOMPARE(m_viewer->fileWatcher.files(), QStringList{c});
        QVERIFY(!isTexture(*m_viewer, idA));
        QVERIFY(!isTexture(*m_viewer, idB));

        // With three live entries, a release to 0 removes the entry at once.
        const GLuint idA2 = m_viewer->createTexture(a).getId();
        // c still has its holder from above, so this makes three entries. Releasing a leaves b and
        // c, the size of 2 checked at the end.
        m_viewer->createTexture(b);
        m_viewer->deleteTexture(idA2);
        QVERIFY(!m_viewer->textureCache.contains(a));
        QVERIFY(!m_viewer->fileWatcher.files().contains(a));
        QVERIFY(!isTexture(*m_viewer, idA2));
        QCOMPARE(m_viewer->textureCache.size(), 2);
    }

    void deleteAllTexturesEmptiesTheCache_data()
    {
        // The rows lie on both sides of the two-entry limit above which released textures are
        // dropped.
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }

    void deleteAllTexturesEmptiesTheCache()
    {
        QFETCH(int, count);
        QList<GLuint> ids;
        for (int i = 0; i < count; ++i) {
            ids.append(m_viewer->createTexture(writeSolidPng(*m_dir, QStringLiteral("t%1.png").arg(i), Qt::gray)).getId());
            // The second request raises each entry's count to 2, so the cache must empty even
            // though no holder has released anything.
            m_viewer->createTexture(m_dir->filePath(QStringLiteral("t%1.png").arg(i)));
        }
        m_viewer->deleteAllTextures();
        QVERIFY(m_viewer->textureCache.isEmpty());
        QVERIFY(m_viewer->fileWatcher.files().isEmpty());
        for (GLuint id : ids)
            QVERIFY(!isTexture(*m_viewer, id));
    }

    void unreadableImageIsCachedAsNoTexture()
    {
        const QString file = m_dir->filePath("broken.png");
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
        broken.close();

        const GLTexture texture = m_viewer->createTexture(file);
        QCOMPARE(texture.getId(), 0u);
        QCOMPARE(texture.getWidth(), 0);
        // The failed load still has an entry and a watched path, with its holder counted like that
        // of a readable image.
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 1);
        QCOMPARE(m_viewer->fileWatcher.files(), QStringList{file});
        // Holders release "no texture" as id 0; that must not release the unreadable entry.
        m_viewer->deleteTexture(0u);
        QCOMPARE(m_viewer->textureCache.value(file).refCount, 1);
        // Id 0 must not lead back to the broken file, although its holder was given that id.
        QCOMPARE(m_viewer->getTextureFileName(0), QString());
    }

    void burstOfWritesGivesOneReload()
    {
        const QString file = writeSolidPng(*m_dir, "live.png", Qt::red, QSize(2, 2));
        const GLuint id = m_viewer->createTexture(file).getId();
        // Both spies have to exist before the first write, since a spy records only what is
        // emitted after its construction.
        QSignalSpy reloads(m_viewer.get(), &QtGLView::texturesReloaded);
        QSignalSpy libraryTicks(m_viewer.get(), &QGLViewer::animateNeeded);

        // Three writes well within the reload delay, the last one of another size.
        writeSolidPng(*m_dir, "live.png", Qt::green, QSize(2, 2));
        // qWait runs the event loop, so change notices can arrive between the writes instead of
        // all after the last one.
        QTest::qWait(50);
        writeSolidPng(*m_dir, "live.png", Qt::yellow, QSize(2, 2));
        QTest::qWait(50);
        writeSolidPng(*m_dir, "live.png", Qt::blue, QSize(4, 4));
        QTRY_COMPARE_WITH_TIMEOUT(reloads.count(), 1, 10000);
        // The wait above ends at the first reload. This further second and a half gives a surplus
        // one time to show up before the count is read again.
        QTest::qWait(1500);
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(reloads.first().first().toStringList(), QStringList{file});
        QCOMPARE(libraryTicks.count(), 0);

        // Same texture object and recorded size; new contents.
        const QtGLView::ManagedGLTexture entry = m_viewer->textureCache.value(file);
        // Holders keep only the id, so a reload has to fill the same texture object for them to
        // see the new picture. The entry keeps the width of 2 from the first load, while OpenGL
        // reports 4 below.
        QCOMPARE(entry.id, id);
        QCOMPARE(entry.width, 2);
        QVERIFY(!entry.needsReload);
        m_viewer->makeCurrent();
        glBindTexture(GL_TEXTURE_2D, id);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        QCOMPARE(width, 4);
        // glGetTexImage writes the whole level without knowing the buffer's size: 4 x 4 pixels of
        // 4 bytes are 64 bytes. As the image has one colour, its first pixel is enough to tell the
        // last write from the green and yellow ones.
        std::array<GLubyte, 4 * 4 * 4> pixels{};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        QCOMPARE(QColor(pixels[0], pixels[1], pixels[2], pixels[3]), QColor(Qt::blue));
    }

    void noticeForAnUncachedFileIsIgnored()
    {
        // The call by name returns false if no such slot can be invoked. Within one thread it runs
        // directly, so the timer is read after the slot has finished.
        QVERIFY(QMetaObject::invokeMethod(m_viewer.get(), "textureChanged", Q_ARG(QString, m_dir->filePath("x.png"))));
        QVERIFY(!m_viewer->reloadTimer.isActive());
    }

private:
    std::unique_ptr<CacheView> m_viewer;
    std::unique_ptr<QTemporaryDir> m_dir;
};

ORVA_GL_TEST_MAIN(TextureCacheTest)
#include "texturecache_test.moc"
