#pragma once

#include <QDockWidget>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>

class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

// Every model of a folder on disk, or of an archive read as one, as a thumbnail with its file
// name, grouped by the folders of the tree as they are named there and filtered by name as the
// user types. Double-clicking a model asks for it to be opened.
//
// The thumbnails are drawn on the GUI thread, as everything that draws in the window is, a
// short slice at a time between the window's other events, with the count done shown in a
// progress bar; each is kept while the browser shows the same folder.
class ModelBrowser : public QDockWidget {
    Q_OBJECT

public:
    // Draws a model file's thumbnail; a null image for a file it cannot draw.
    using ThumbnailPainter = std::function<QImage(const QString& path)>;
    // A slice draws thumbnails until this much time went by, then lets the window answer.
    static constexpr int kSliceMs = 20;
    static constexpr int kThumbnailSize = 96;

    explicit ModelBrowser(QWidget* parent);

    void setThumbnailPainter(ThumbnailPainter painter);
    // Lists the models of the folder or archive; false, listing nothing, when it cannot be
    // read, with the reason. Showing the folder shown already keeps its thumbnails.
    bool showFolder(const QString& folder, QString& problem);
    QString folder() const { return m_folder; }
    // The models whose thumbnails are still to be drawn.
    int thumbnailsLeft() const { return m_waiting.size(); }

signals:
    // The model's path: a file on disk, or one inside the archive shown.
    void openRequested(const QString& path);

private:
    void drawSlice();
    void applyFilter(const QString& text);
    void updateProgress();

    QLineEdit* m_filter;
    QTreeWidget* m_tree;
    QProgressBar* m_progress;
    QTimer m_slices;
    ThumbnailPainter m_painter;
    QString m_folder;
    // By the model's path; an entry with a null icon is a model that could not be drawn.
    QHash<QString, QIcon> m_thumbnails;
    QList<QTreeWidgetItem*> m_waiting;
    int m_listed = 0;
};
