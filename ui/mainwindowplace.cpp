// The main window's placing edits: Model > Place and the transform dock's page "Place".
#include "mainwindow.h"

#include "modelstate.h"
#include "panels/transformdock.h"
#include "placemenu.h"
#include "placement.h"
#include "ui_mainwindow.h"

#include <QAction>

// Moves, turns, centres and floors the whole model, each as one undoable edit. Requests from the
// menu and the transform dock end in placeModel, which is given a function that makes a placed
// copy of the model. It takes over the meshes of that copy and records the change. Turns pass
// through turnModel first, which can refuse them.
void MainWindow::setupPlacement()
{
    m_placeMenu = new PlaceMenu(this);
    // Both calls insert before Append Model, so the order becomes Place, separator, Append Model.
    ui->menuModel->insertMenu(ui->actionAppend_Model, m_placeMenu);
    ui->menuModel->insertSeparator(ui->actionAppend_Model);
    transformDock->addPlacePage(m_placeMenu->turnActions(), m_placeMenu->otherActions());

    // Without meshes there is nothing to place.
    connect(&model, &QKXM::meshCountChanged, m_placeMenu, [this](int count) {
        for (QAction* command : m_placeMenu->actions())
            command->setEnabled(count > 0);
    });
    connect(m_placeMenu, &PlaceMenu::moveRequested, this, &MainWindow::moveModel);
    connect(transformDock, &TransformDock::moveRequested, this, &MainWindow::moveModel);
    connect(m_placeMenu, &PlaceMenu::turnRequested, this,
            [this](MeshAxis axis, int quarterTurns) { turnModel(tr("Turn"), axis, quarterTurns); });
    // Minus one quarter turn is -90 degrees about X; counted right-handed, it takes (0, 0, 1) to
    // (0, 1, 0).
    connect(m_placeMenu, &PlaceMenu::zUpRequested, this, [this] { turnModel(tr("Z Up to Y Up"), MeshAxisX, -1); });
    connect(m_placeMenu, &PlaceMenu::centreRequested, this, [this](bool alsoHeight) {
        placeModel(tr("Centre"), [alsoHeight](const KXM& shown) { return centred(shown, alsoHeight); });
    });
    connect(m_placeMenu, &PlaceMenu::floorRequested, this, [this] { placeModel(tr("Drop onto Floor"), floored); });
}

void MainWindow::moveModel(const Vertex<float>& offset)
{
    placeModel(tr("Move"), [offset](const KXM& shown) { return translated(shown, offset); });
}

void MainWindow::turnModel(const QString& text, MeshAxis axis, int quarterTurns)
{
    // Checked before placeModel, so a refused turn neither commits a scale preview nor adds an
    // undo step.
    const std::string problem = turnProblem(model.model());
    if (!problem.empty()) {
        showError(tr("Turn Refused"), tr("The model cannot be turned: %1.").arg(QString::fromStdString(problem)));
        return;
    }
    placeModel(text, [axis, quarterTurns](const KXM& shown) { return turned(shown, axis, quarterTurns); });
}

void MainWindow::placeModel(const QString& text, const std::function<KXM(const KXM&)>& place)
{
    // The edit places the model as it is shown, so a scale preview becomes an edit first.
    commitPendingScale();
    // Copied after the commit, so that undoing the placement keeps the scale, which is a step of
    // its own.
    const MeshList before = meshesOf(model);
    restoreMeshes(model, meshesOf(place(model.model())));
    // A placement that moves nothing, such as centring a centred model, is dropped here.
    recordMeshChange(text, before);
    redraw();
}
