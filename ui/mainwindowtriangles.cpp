// The texture-animation panel, which edits the selected triangles' animations.
#include "mainwindow.h"

#include "modeleditor.h"
#include "panels/textureanimationdock.h"
#include "panels/uvdock.h"
#include "qtglview.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"

#include <QAction>
#include <QMenu>

void MainWindow::setupTriangleEdits()
{
    auto* animations = new TextureAnimationDock(*m_editor, this);
    animations->hide();
    addDockWidget(Qt::RightDockWidgetArea, animations);
    // Beside the other panels of what the game reads, in View > Game Data (setupEditPanels).
    auto* gameData = m_viewMenu->findChild<QMenu*>(QStringLiteral("menuGameDataPanels"));
    Q_ASSERT(gameData);
    gameData->addAction(animations->toggleViewAction());
    connect(&model, &QKXM::meshCountChanged, animations, &TextureAnimationDock::showModel);
    connect(&model, &QKXM::modelEdited, animations, &TextureAnimationDock::showModel);
    connect(&model, &QKXM::selectionChanged, animations, &TextureAnimationDock::selectionChanged);
    // The page's size comes with the diffuse texture, which is loaded after the mesh list.
    connect(ui->centralWidget, &QGLViewer::drawFinished, animations, &TextureAnimationDock::pageMayHaveChanged);
    connect(ui->centralWidget, &QtGLView::texturesReloaded, animations, &TextureAnimationDock::showModel);
    connect(animations, &TextureAnimationDock::animatedTrianglesChosen, m_uvDock, &UvDock::setAnimatedTriangles);
    connect(animations, &TextureAnimationDock::selectionRequested, &model, &QKXM::setSelection);
}
