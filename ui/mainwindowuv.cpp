// The UV layout: the selected mesh's texture-coordinate triangles over its page, shown and
// written as a PNG image to paint the page by; and the triangles picked in it or in the view.
#include "mainwindow.h"

#include "panels/uvdock.h"
#include "filtersuffix.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "triangleclicks.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>

#include <QGLViewer/camera.h>
#include <QMenu>

void MainWindow::setupUvLayout()
{
    m_uvDock = new UvDock(&model, this);
    m_uvDock->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_uvDock);
    m_viewMenu->addAction(m_uvDock->toggleViewAction());
    // Every change the layout shows (edits, selection, textures, the clock) redraws the view.
    connect(ui->centralWidget, &QGLViewer::drawFinished, m_uvDock, [this] {
        if (m_uvDock->isVisible())
            m_uvDock->showModel();
    });
    connect(m_uvDock, &QDockWidget::visibilityChanged, m_uvDock, [this](bool visible) {
        if (visible)
            m_uvDock->showModel();
    });
    connect(ui->centralWidget, &QtGLView::texturesReloaded, m_uvDock, &UvDock::pageChanged);

    // The triangle under the mouse, in the layout and in the view: each shows the other's.
    connect(m_uvDock, &UvDock::triangleHovered, this, [this](int mesh, int triangle) {
        model.drawing().setHighlightedTriangle({mesh, triangle});
        redraw();
    });
    ui->centralWidget->setMouseTracking(true);
    ui->centralWidget->installEventFilter(this);

    // Picked triangles, in the view (unless measuring takes its clicks) and in the layout.
    auto* clicks = new TriangleClicks(ui->centralWidget, &model, this);
    if (auto* measure = findChild<QAction*>(QStringLiteral("actionMeasure")))
        connect(measure, &QAction::toggled, this, [clicks](bool measuring) { clicks->setEnabled(!measuring); });
    connect(m_uvDock, &UvDock::selectionPicked, &model, &QKXM::setSelection);
    connect(&model, &QKXM::selectionChanged, this, [this] {
        const TriangleSelection& selection = model.selection();
        if (selection.isEmpty())
            m_messages->show(tr("No triangles selected"));
        else if (selection.triangles.size() == 1)
            m_messages->show(tr("1 triangle of mesh %1 selected").arg(selection.mesh + 1));
        else
            m_messages->show(tr("%1 triangles of mesh %2 selected").arg(selection.triangles.size()).arg(selection.mesh + 1));
        redraw();
    });
    auto* clearSelection = new QAction(tr("Clear Selection"), this);
    clearSelection->setObjectName(QStringLiteral("actionClearSelection"));
    findChild<QMenu*>(QStringLiteral("menuEdit"))->addAction(clearSelection);
    connect(clearSelection, &QAction::triggered, this, [this] { model.setSelection({}); });

    auto* exportLayout = new QAction(tr("Export UV Layout..."), this);
    exportLayout->setObjectName(QStringLiteral("actionExportUvLayout"));
    ui->menuFile->insertAction(ui->actionClose, exportLayout);
    ui->menuFile->insertSeparator(ui->actionClose);
    connect(exportLayout, &QAction::triggered, this, &MainWindow::exportUvLayout);
}

void MainWindow::exportUvLayout()
{
    m_uvDock->showModel();
    const QImage layout = m_uvDock->layoutImage();
    if (layout.isNull()) {
        showError(tr("Export Failed"), tr("The model has no diffuse page to draw the UV layout on"));
        return;
    }
    QFileDialog dialog(this, tr("Export UV Layout"), exportFolder, tr("PNG images (*.png)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Not the model's own name alone: tank.png beside tank.pie is likely its texture page.
    const QString name = modelBaseName();
    followFilterSuffix(dialog, name.isEmpty() ? QString() : tr("%1-uv").arg(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    QImageWriter writer(fileName, "png");
    if (!writer.write(layout))
        showError(tr("Export Failed"), tr("Could not write %1: %2").arg(QFileInfo(fileName).fileName(), writer.errorString()));
    else
        m_messages->show(tr("UV layout written to %1").arg(QDir::toNativeSeparators(fileName)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a mouse moved without a button: a drag turns the camera.
    if (watched == ui->centralWidget && event->type() == QEvent::MouseMove && m_uvDock->isVisible()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton) {
            qglviewer::Vec origin;
            qglviewer::Vec direction;
            // Turns the mouse position into a line through the scene, as a start point and a
            // direction; triangleAt looks along it for the triangle.
            ui->centralWidget->camera()->convertClickToLine(move->pos(), origin, direction);
            const ModelDrawing::MeshTriangle under = model.drawing().triangleAt(
                {static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(origin.z)},
                {static_cast<float>(direction.x), static_cast<float>(direction.y), static_cast<float>(direction.z)});
            // Moves within the same triangle stop here, so the view is redrawn only when the
            // highlight changes, not on each mouse event.
            if (!(under == model.drawing().highlightedTriangle())) {
                model.drawing().setHighlightedTriangle(under);
                m_uvDock->setHoveredTriangle(under.mesh, under.triangle);
                redraw();
            }
        }
    }
    // The filter only observes: the base class decides the result, so the view still receives its
    // mouse moves.
    return QMainWindow::eventFilter(watched, event);
}
