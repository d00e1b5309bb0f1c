#pragma once

#include "mainwindow.h"
#include "qtglview.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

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
