/*
 * Turns clicks, slider moves and typed factors into signals, and keeps one pending scale factor
 * for all axes together and one for each axis. The spin box shows the factor that the axis combo
 * selects; the slider feeds the spin box, whose slot stores the factor and emits it. Choosing a
 * mesh, rebuilding the mesh list and closing the dock all go through flushTransformations, which
 * asks for the pending factors to be applied and then sets them back to 1. Combo row 0 stands for
 * all meshes, so a row is the mesh index plus one.
 */
#include "panels/transformdock.h"

#include "kxm.h"
#include "panels/offsetfields.h"
#include "ui_transformdock.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order of the axis combo's items.
enum ScaleAxis { AxisXYZ = 0, AxisX = 1, AxisY = 2, AxisZ = 3 };

// From a code through a centre to the same axis's code through the origin.
constexpr int kGlobalMirrorOffset = MirrorXThroughOrigin - MirrorXThroughCentre;
// emitMirror adds this one offset whatever the axis, so both groups of codes must list the axes in
// the same order and spacing.
static_assert(MirrorZThroughOrigin - MirrorZThroughCentre == kGlobalMirrorOffset);

// The turn buttons of the page "Place" stand in a row per axis.
constexpr int kTurnsPerAxis = 3;

} // namespace

TransformDock::TransformDock(QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(parent, flags), ui(std::make_unique<Ui::TransformDock>())
{
    // setupUi also connects the on_<object>_<signal> slots by name: renaming a widget in the form
    // or a slot here still compiles but loses the connection.
    ui->setupUi(this);
    ui->cbMeshIdx->setEditable(false);
    // Fills in the "All meshes" row. The signals this emits reach no outside receiver, as none can
    // connect before the constructor returns.
    setMeshCount(0, QStringList());
    ui->pbRemoveMesh->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    resetScales();
}

TransformDock::~TransformDock() = default;

// Meant to be called once, since the dock keeps a pointer to one page and one Move button. The
// tool buttons take text, state and effect from their actions, so a command disabled elsewhere is
// disabled here too.
void TransformDock::addPlacePage(const QList<QAction*>& turns, const QList<QAction*>& others)
{
    m_placePage = new QWidget(this);
    m_placePage->setObjectName(QStringLiteral("pagePlace"));
    auto* layout = new QVBoxLayout(m_placePage);
    auto* fields = new OffsetFields(m_placePage);
    layout->addWidget(fields);
    m_moveButton = new QPushButton(m_placePage);
    m_moveButton->setObjectName(QStringLiteral("pbMove"));
    // The offset is read at the click, so it is what the fields hold then.
    connect(m_moveButton, &QPushButton::clicked, this, [this, fields] { emit moveRequested(fields->offset()); });
    layout->addWidget(m_moveButton);
    auto* buttons = new QGridLayout;
    const auto addButton = [this, buttons](QAction* command, int row, int column, int columns) {
        auto* button = new QToolButton(m_placePage);
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, row, column, 1, columns);
    };
    for (int i = 0; i < turns.size(); ++i)
        addButton(turns[i], i / kTurnsPerAxis, i % kTurnsPerAxis, 1);
    // Rounds up, so that a partly filled row of turns keeps its place: 6 turns give row 2, 7 turns
    // give row 3.
    const int firstRow = (static_cast<int>(turns.size()) + kTurnsPerAxis - 1) / kTurnsPerAxis;
    for (int i = 0; i < others.size(); ++i)
        addButton(others[i], firstRow + i, 0, kTurnsPerAxis);
    layout->addLayout(buttons);
    layout->addStretch();
    // Added without a title, which retranslatePlacePage sets here and after each language change.
    ui->toolBox->addItem(m_placePage, QString());
    retranslatePlacePage();
}

// The selection is kept by row, not by name. With row 3 chosen, a value of 2 falls back to row 0,
// while a value of 3 or more keeps it. Names may be fewer than value; the missing ones show as
// empty brackets.
void TransformDock::setMeshCount(int value, const QStringList& names)
{
    int prev = ui->cbMeshIdx->currentIndex();
    {
        // Clearing and refilling would otherwise run the slot for passing rows, flushing and
        // announcing selections nobody made.
        const QSignalBlocker blocker(ui->cbMeshIdx);
        ui->cbMeshIdx->clear();
        ui->cbMeshIdx->addItem(tr("All meshes"));
        for (int i = 1; i <= value; ++i)
            ui->cbMeshIdx->addItem(QStringLiteral("%1 [%2]").arg(i).arg(names.value(i - 1)));
        if (prev < 0 || prev > value)
            prev = 0;
        ui->cbMeshIdx->setCurrentIndex(prev);
    }
    // The blocked combo did not signal, yet every rebuild announces the selection again.
    on_cbMeshIdx_currentIndexChanged(prev);
}

void TransformDock::closeEvent(QCloseEvent* event)
{
    flushTransformations();
    event->accept();
}

void TransformDock::changeEvent(QEvent* event)
{
    QDockWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // This item is added in code, so retranslateUi does not know it; the mesh rows hold no
        // translated text.
        ui->cbMeshIdx->setItemText(0, tr("All meshes"));
        retranslatePlacePage();
    }
}

// Shows the factor already stored for the axis. displayScale is silent, so looking at another axis
// changes no scale.
void TransformDock::on_comboBox_currentIndexChanged(int index)
{
    switch (index) {
    case AxisXYZ:
        displayScale(scaleXYZ);
        break;
    case AxisX:
        displayScale(scaleX);
        break;
    case AxisY:
        displayScale(scaleY);
        break;
    case AxisZ:
        displayScale(scaleZ);
        break;
    default:
        break;
    }
}

void TransformDock::on_horizontalSlider_valueChanged(int value)
{
    // The slider stores nothing itself: setting the spin box runs its slot, which does. The test
    // skips a value already shown.
    if (ui->doubleSpinBox->value() != static_cast<double>(value))
        ui->doubleSpinBox->setValue(value);
}

// The factor goes to the axis chosen in the combo: with X chosen, 2.5 sets scaleX and emits
// scaleXChanged(2.5), and the other three factors stay.
void TransformDock::on_doubleSpinBox_valueChanged(double value)
{
    switch (ui->comboBox->currentIndex()) {
    case AxisXYZ:
        scaleXYZ = value;
        emit scaleXYZChanged(value);
        break;
    case AxisX:
        scaleX = value;
        emit scaleXChanged(value);
        break;
    case AxisY:
        scaleY = value;
        emit scaleYChanged(value);
        break;
    case AxisZ:
        scaleZ = value;
        emit scaleZChanged(value);
        break;
    default:
        break;
    }
}

void TransformDock::on_pb_revWindings_clicked()
{
    emit reverseWindings(activeMeshIdx);
}

void TransformDock::on_cbMeshIdx_currentIndexChanged(int index)
{
    // The last remaining mesh cannot be removed: "All meshes" plus one mesh is two items.
    ui->pbRemoveMesh->setEnabled(index != 0 && ui->cbMeshIdx->count() > 2);
    // A combo without a current row reports -1, which must not become a mesh index of -2.
    if (index < 0)
        return;
    // Flushed before the new index is announced, so that receivers still have the old mesh
    // selected when they apply the factors.
    flushTransformations();
    activeMeshIdx = index - 1;
    emit setActiveMeshIdx(activeMeshIdx);
}

void TransformDock::on_pbMirrorX_clicked()
{
    emitMirror(MirrorXThroughCentre);
}

void TransformDock::on_pbMirrorY_clicked()
{
    emitMirror(MirrorYThroughCentre);
}

void TransformDock::on_pbMirrorZ_clicked()
{
    emitMirror(MirrorZThroughCentre);
}

void TransformDock::on_pbRemoveMesh_clicked()
{
    // The button is off while "All meshes" is chosen, so a click names a single mesh.
    emit removeMeshIdx(activeMeshIdx);
}

void TransformDock::displayScale(double v)
{
    const QSignalBlocker spinBoxBlocker(ui->doubleSpinBox);
    // Without this, a factor of 2.7 would put the slider at 2, whose slot would then write 2 into
    // the spin box.
    const QSignalBlocker sliderBlocker(ui->horizontalSlider);
    ui->doubleSpinBox->setValue(v);
    ui->horizontalSlider->setValue(static_cast<int>(v));
}

// Emits no scale signal, so whoever follows the factors must take them as 1 again after
// applyTransformations.
void TransformDock::resetScales()
{
    scaleXYZ = scaleX = scaleY = scaleZ = 1.0;
    displayScale(1.0);
}

void TransformDock::flushTransformations()
{
    // Emitted even when every factor is 1, so receivers must cope with nothing to apply.
    emit applyTransformations();
    resetScales();
}

void TransformDock::emitMirror(int throughCentre)
{
    emit mirrorAxis(ui->cbGlobalMirror->isChecked() ? throughCentre + kGlobalMirrorOffset : throughCentre);
}

void TransformDock::retranslatePlacePage()
{
    // A language change can arrive before addPlacePage was called.
    if (!m_placePage)
        return;
    ui->toolBox->setItemText(ui->toolBox->indexOf(m_placePage), tr("Place"));
    m_moveButton->setText(tr("Move"));
}
