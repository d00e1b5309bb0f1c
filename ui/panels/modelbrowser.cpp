/*
 * Lists the model files under a folder or in an archive as a two-level tree and draws their
 * thumbnails piece by piece from a timer. showFolder finds the paths, builds the groups and puts
 * each item without a kept thumbnail into m_waiting; drawSlice takes items from the front of that
 * list and stores the results by path. The tree owns the items, so m_waiting must be emptied
 * whenever the tree is cleared. The painter has to be set before showFolder: without one drawSlice
 * stops the timer, and setting it later does not start it again.
 */
#include "panels/modelbrowser.h"

#include "archive/archivepath.h"
#include "modeltree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds a model's full path. Group rows leave it unset, which is how activating one is told from
// activating a model.
constexpr int kPathRole = Qt::UserRole;

// The models of the folder or archive, as paths relative to it; the folder or archive itself
// unreadable is a problem, a part of it that cannot be read is left out.
bool listModels(const QString& folder, QStringList& models, QString& problem)
{
    const QFileInfo info(folder);
    // isFile comes first, so a folder is not tested for being an archive.
    const bool isArchive = info.isFile() && isZipArchiveFile(QFile::encodeName(folder).toStdString());
    if (!info.isDir() && !isArchive) {
        problem = info.exists() ? ModelBrowser::tr("it is neither a folder nor an archive")
                                : ModelBrowser::tr("it does not exist");
        return false;
    }
    const ModelTree tree = isArchive ? archiveModelTree(folder) : modelTree(folder);
    for (const ModelTree::Failure& failure : tree.failures) {
        // The tree names its root ".", so a failure there means that nothing could be listed.
        if (failure.path == QLatin1String(".")) {
            problem = failure.reason;
            return false;
        }
    }
    models = tree.models;
    return true;
}

} // namespace

ModelBrowser::ModelBrowser(QWidget* parent)
    : QDockWidget(tr("Model Browser"), parent)
    , m_filter(new QLineEdit)
    , m_tree(new QTreeWidget)
    , m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("modelBrowser"));
    m_filter->setObjectName(QStringLiteral("modelBrowserFilter"));
    m_filter->setPlaceholderText(tr("Filter by name"));
    m_filter->setClearButtonEnabled(true);
    m_tree->setObjectName(QStringLiteral("modelBrowserModels"));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    m_progress->setObjectName(QStringLiteral("modelBrowserProgress"));
    m_progress->setFormat(tr("Thumbnails: %v of %m"));
    m_progress->hide();

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree);
    layout->addWidget(m_progress);
    setWidget(content);

    // An interval of 0 fires once the window's pending events are handled, so input gets its turn
    // between slices.
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &ModelBrowser::drawSlice);
    connect(m_filter, &QLineEdit::textChanged, this, &ModelBrowser::applyFilter);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString path = item->data(0, kPathRole).toString();
        if (!path.isEmpty())
            emit openRequested(path);
    });
}

void ModelBrowser::setThumbnailPainter(ThumbnailPainter painter)
{
    m_painter = std::move(painter);
}

bool ModelBrowser::showFolder(const QString& folder, QString& problem)
{
    QStringList models;
    // Fails before anything is touched: the former folder, its list and its thumbnails stay.
    if (!listModels(folder, models, problem))
        return false;
    // Made absolute so that one folder given in two ways compares equal, and so that the thumbnail
    // keys built from it match.
    const QString shown = QFileInfo(folder).absoluteFilePath();
    // The thumbnails belong to the folder: another one draws its own.
    if (shown != m_folder)
        m_thumbnails.clear();
    m_folder = shown;
    // Deletes the items that m_waiting points to, so the two are cleared together.
    m_tree->clear();
    m_waiting.clear();

    // Every folder of the tree that has models is a group, the top folder's own first, then
    // the others by their paths.
    QMap<QString, QStringList> groups;
    // path() gives "." for a model directly in the folder: "a/b" goes to group "a", "c" to group
    // ".".
    for (const QString& model : models)
        groups[QFileInfo(model).path()] << model;
    const QString top = QStringLiteral(".");
    // A QMap returns its keys sorted. removeOne is false when the top folder has no models of its
    // own, and then no empty group is made for it.
    QStringList order = groups.keys();
    if (order.removeOne(top))
        order.prepend(top);
    for (const QString& folderName : order) {
        auto* group = new QTreeWidgetItem(m_tree, QStringList(folderName == top ? QFileInfo(m_folder).fileName() : folderName));
        // Enabled but not selectable, as a group is only a heading.
        group->setFlags(Qt::ItemIsEnabled);
        group->setExpanded(true);
        for (const QString& model : groups.value(folderName)) {
            const QString path = m_folder + QLatin1Char('/') + model;
            auto* item = new QTreeWidgetItem(group, QStringList(QFileInfo(model).fileName()));
            item->setData(0, kPathRole, path);
            item->setToolTip(0, model);
            // Its row has the thumbnail's room before the thumbnail comes.
            item->setSizeHint(0, QSize(kThumbnailSize, kThumbnailSize + 2));
            // Being in the hash is what counts, not having a picture: a file that could not be
            // drawn has a null icon there and is not tried again for the same folder.
            const auto kept = m_thumbnails.constFind(path);
            if (kept != m_thumbnails.constEnd())
                item->setIcon(0, *kept);
            else
                m_waiting << item;
        }
    }
    m_listed = models.size();
    // New items start out visible, so the text already in the filter has to be applied to them.
    applyFilter(m_filter->text());
    updateProgress();
    if (!m_waiting.isEmpty())
        m_slices.start();
    return true;
}

void ModelBrowser::drawSlice()
{
    if (!m_painter) {
        m_slices.stop();
        return;
    }
    // With thumbnails of 8 ms each the loop checks 8, 16 and 24 against kSliceMs and ends after
    // the third; the next slice carries on from there.
    QElapsedTimer slice;
    slice.start();
    // At least one a slice, however long one takes.
    do {
        QTreeWidgetItem* item = m_waiting.takeFirst();
        const QString path = item->data(0, kPathRole).toString();
        const QImage image = m_painter(path);
        // A null image still gets an entry, which marks the file as done.
        const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
        m_thumbnails.insert(path, icon);
        item->setIcon(0, icon);
    } while (!m_waiting.isEmpty() && slice.elapsed() < kSliceMs);
    if (m_waiting.isEmpty())
        m_slices.stop();
    updateProgress();
}

// Only hides rows, so a filtered item keeps its place in m_waiting and is drawn all the same.
// Empty text is contained in any name and shows everything; a group without a match is hidden with
// its models.
void ModelBrowser::applyFilter(const QString& text)
{
    const QString wanted = text.trimmed();
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_tree->topLevelItem(g);
        bool isAnyShown = false;
        for (int m = 0; m < group->childCount(); ++m) {
            QTreeWidgetItem* item = group->child(m);
            // text(0) is the file name alone, so the folder's name does not count as a match.
            const bool isShown = item->text(0).contains(wanted, Qt::CaseInsensitive);
            item->setHidden(!isShown);
            isAnyShown = isAnyShown || isShown;
        }
        group->setHidden(!isAnyShown);
    }
}

void ModelBrowser::updateProgress()
{
    m_progress->setMaximum(m_listed);
    // Kept thumbnails count as done: of 100 models with 30 waiting the bar shows 70.
    m_progress->setValue(m_listed - m_waiting.size());
    m_progress->setVisible(!m_waiting.isEmpty());
}
