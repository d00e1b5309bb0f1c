#pragma once

#include "mainwindow.h"
#include "qtglview.h"
#include "tempdir.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

// Helpers for the tests that open the whole main window.

// The program's names, with its settings in folder instead of the user's own file.
inline void useSettingsIn(const QString& folder)
{
    QApplication::setApplicationName(QStringLiteral("ORVA"));
    QApplication::setOrganizationName(QStringLiteral("ORVA"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// Shows the window and waits until it is on screen and its 3D view is set up; false when either
// did not happen within Qt Test's wait.
inline bool showWithViewer(MainWindow& window)
{
    QSignalSpy initialized(window.findChild<QtGLView*>(), &QtGLView::viewerInitialized);
    window.show();
    return QTest::qWaitForWindowExposed(&window) && (initialized.count() == 1 || initialized.wait());
}

// The settings of a whole test case, in a folder of their own.
inline void useOwnSettings(std::unique_ptr<TempDir>& settingsDir)
{
    settingsDir = std::make_unique<TempDir>();
    useSettingsIn(QString::fromStdString(settingsDir->path().string()));
}

// Each test function starts from cleared settings, in a working folder of its own, with a new
// window of the given size (the window's own when empty) shown with its 3D view; false when the
// folder could not be entered or the window did not show.
inline bool openFreshWindow(std::unique_ptr<TempDir>& dir, std::unique_ptr<MainWindow>& window,
                            QSize size = QSize())
{
    QSettings().clear();
    dir = std::make_unique<TempDir>();
    if (!QDir::setCurrent(QString::fromStdString(dir->path().string())))
        return false;
    window = std::make_unique<MainWindow>();
    if (size.isValid())
        window->resize(size);
    return showWithViewer(*window);
}

// The parts the Attachments panel's tree shows, in its order: the items below a mount.
inline QList<QTreeWidgetItem*> attachmentParts(const MainWindow& window)
{
    QList<QTreeWidgetItem*> parts;
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("attachmentTree"));
    for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
        if ((*it)->data(0, Qt::UserRole).isValid())
            parts << *it;
    return parts;
}

// A part as "its mount: its text", "Level 1, connector 0: turret.kxm".
inline QString attachmentRow(const QTreeWidgetItem* part)
{
    return part->parent()->text(0) + QStringLiteral(": ") + part->text(0);
}
