// The game-data panels: each edits the model through the one ModelEditor, whose edits are
// steps of the window's undo stack; the window only places the panels and shows what the
// editor says.
#include "mainwindow.h"

#include "connectorpicking.h"
#include "measuretool.h"
#include "modeleditor.h"
#include "panels/animationpanel.h"
#include "panels/attachmentdock.h"
#include "panels/connectorpanel.h"
#include "panels/eventpanel.h"
#include "panels/leveldock.h"
#include "panels/typepanel.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "triangleclicks.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"

#include <QMenu>
#include <QUndoStack>

void MainWindow::setupEditPanels()
{
    m_editor = new ModelEditor(model, *m_undoStack, this);
    m_editor->setPreparation([this] { commitPendingScale(); });
    connect(m_editor, &ModelEditor::refused, m_messages, &StatusMessages::show);
    connect(m_editor, &ModelEditor::warned, this,
        [this](const QStringList& warnings) { m_messages->show(warnings.join(QStringLiteral("; "))); });
    // Edits and their undo: what is drawn, measured and attached follows at once.
    connect(&model, &QKXM::modelEdited, this, [this] {
        updateSummary();
        updateModified();
        m_viewMenu->measureTool()->forgetPoints();
        m_attachmentDock->showAttachments();
        ui->centralWidget->updateAnimation();
        redraw();
    });
    m_levelDock->addEditButtons(m_editor);

    auto* picking = new ConnectorPicking(ui->centralWidget, &model, m_viewMenu->measureTool(), this);
    // A click that adds a connector picks no triangle.
    if (auto* clicks = findChild<TriangleClicks*>())
        connect(picking, &ConnectorPicking::pickingChanged, clicks,
            [clicks](bool isPicking) { clicks->setEnabled(!isPicking); });
    auto* connectors = new ConnectorPanel(m_editor, picking, this);
    auto* type = new TypePanel(m_editor, this);
    m_typePanel = type;
    auto* events = new EventPanel(m_editor, this);
    auto* animation = new AnimationPanel(m_editor, this);
    // View > Game Data: a menu of their own, apart from View > Connectors, which draws them.
    QMenu* shown = m_viewMenu->addMenu(tr("Game Data"));
    shown->setObjectName(QStringLiteral("menuGameDataPanels"));
    QDockWidget* panels[] = { connectors, type, events, animation };
    for (QDockWidget* panel : panels) {
        panel->hide();
        addDockWidget(Qt::RightDockWidgetArea, panel);
        shown->addAction(panel->toggleViewAction());
    }
    for (QDockWidget* panel :
        { static_cast<QDockWidget*>(type), static_cast<QDockWidget*>(events), static_cast<QDockWidget*>(animation) })
        tabifyDockWidget(connectors, panel);

    // The panels rebuild their tables after the edit that a cell of theirs made is done.
    const auto follow = [this](auto* panel, auto refresh) {
        connect(&model, &QKXM::modelEdited, panel, refresh, Qt::QueuedConnection);
        connect(&model, &QKXM::meshCountChanged, panel, refresh, Qt::QueuedConnection);
    };
    follow(connectors, &ConnectorPanel::showConnectors);
    follow(type, &TypePanel::showType);
    follow(events, &EventPanel::showEvents);
    follow(animation, &AnimationPanel::showAnimation);
    connect(m_levelDock, &LevelDock::levelsChanged, connectors, &ConnectorPanel::showConnectors);
}
