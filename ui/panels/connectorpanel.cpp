/*
 * Lists the connectors of the shown levels in a table and turns the user's actions into edits run
 * through ModelEditor::apply(). m_rows ties each table row to its level and connector number, and
 * must match the table whenever a row is looked up. Adding, deleting and shifting rebuild the
 * table after a successful edit and select the connector concerned. Each selection change updates
 * the buttons and is passed on to ConnectorPicking, which in turn sends picked points back to be
 * added.
 */
#include "panels/connectorpanel.h"

#include "connectorpicking.h"
#include "edits/connectoredits.h"
#include "modeleditor.h"
#include "panels/panelparts.h"
#include "panels/offsetfields.h"
#include "qkxm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// X, Y and Z must stay next to each other and in this order: the code uses XColumn + axis to fill
// cells and column - XColumn to find the edited axis. ColumnCount must stay last to be the count.
enum Column { LevelColumn, NumberColumn, XColumn, YColumn, ZColumn, ColumnCount };

// For the level and number cells, which follow from a connector's place in the model and cannot be
// typed over.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

ConnectorPanel::ConnectorPanel(ModelEditor* editor, ConnectorPicking* picking, QWidget* parent)
    : QDockWidget(tr("Connectors"), parent)
    , m_editor(editor)
    , m_picking(picking)
    , m_level(new QComboBox(this))
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_position(new OffsetFields(this))
    , m_add(new QPushButton(tr("&Add"), this))
    , m_addByClick(new QPushButton(tr("Add by &Click"), this))
    , m_delete(new QPushButton(tr("&Delete"), this))
    , m_up(new QPushButton(tr("&Up"), this))
    , m_down(new QPushButton(tr("Do&wn"), this))
{
    setObjectName(QStringLiteral("connectorPanel"));
    m_level->setObjectName(QStringLiteral("connectorLevel"));
    m_table->setObjectName(QStringLiteral("connectorTable"));
    m_add->setObjectName(QStringLiteral("pbAddConnector"));
    m_addByClick->setObjectName(QStringLiteral("pbAddConnectorByClick"));
    m_delete->setObjectName(QStringLiteral("pbDeleteConnector"));
    m_up->setObjectName(QStringLiteral("pbConnectorUp"));
    m_down->setObjectName(QStringLiteral("pbConnectorDown"));
    m_addByClick->setCheckable(true);
    m_addByClick->setToolTip(tr("Click on the model to add a connector there, on the nearest vertex or connector"));

    setUpRowTable(m_table, { tr("Level"), tr("N"), tr("X"), tr("Y"), tr("Z") });
    m_table->horizontalHeaderItem(YColumn)->setToolTip(tr("The height"));
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(m_table);
    auto* order = new QHBoxLayout;
    order->addWidget(m_delete);
    order->addWidget(m_up);
    order->addWidget(m_down);
    layout->addLayout(order);
    auto* form = new QFormLayout;
    form->addRow(tr("Add to &level:"), m_level);
    layout->addLayout(form);
    layout->addWidget(m_position);
    auto* adding = new QHBoxLayout;
    adding->addWidget(m_add);
    adding->addWidget(m_addByClick);
    layout->addLayout(adding);
    setWidget(panel);

    // This signal also comes when showConnectors() puts items into the table; m_isFilling lets
    // cellEdited() tell those from the user's edits.
    connect(m_table, &QTableWidget::cellChanged, this, &ConnectorPanel::cellEdited);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ConnectorPanel::selectionChanged);
    connect(m_add, &QPushButton::clicked, this, [this] { addAt(m_position->offset()); });
    // toggled rather than clicked, so that unchecking the button from code, as when the panel is
    // hidden, also stops the picking.
    connect(m_addByClick, &QPushButton::toggled, m_picking, &ConnectorPicking::setPicking);
    connect(m_picking, &ConnectorPicking::picked, this, &ConnectorPanel::addAt);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // After a delete the connector before it is selected: deleting 3 selects 2. Deleting 0
        // selects 0 again, now the one that moved up, or nothing if the level has none left.
        const auto [level, connector] = selected();
        if (m_editor->apply([level = level, connector = connector](
                                KXM& model) { return removeConnector(model, level, connector); }))
            showSelecting(level, std::max(connector - 1, 0));
    });
    connect(m_up, &QPushButton::clicked, this, [this] { shiftSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { shiftSelected(1); });
    // Picking stops with the panel: a hidden panel's mode would surprise a click.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            m_addByClick->setChecked(false);
    });
    showConnectors();
}

// Rebuilds the rows from the model and keeps the selection by level and connector number, not by
// row, since rows shift when levels are shown or hidden.
void ConnectorPanel::showConnectors()
{
    const QKXM& model = m_editor->model();
    // Read before m_rows is cleared, because selected() looks the row up there.
    const std::pair<int, int> kept = selected();
    m_isFilling = true;
    showLevelChoice(m_level, model.model());
    m_rows.clear();
    for (int level = 0; level < model.meshCount(); ++level) {
        // Connectors of a hidden level get no row. If the selected one was among them, the final
        // select() finds nothing and clears the selection.
        if (!model.drawing().isLevelShown(level))
            continue;
        const int count = static_cast<int>(model.getMesh(level).connectorCount());
        for (int connector = 0; connector < count; ++connector)
            m_rows.emplace_back(level, connector);
    }
    // m_rows is complete by now, as changing the row count can alter the selection and so run
    // selectionChanged(), which reads it.
    m_table->setRowCount(static_cast<int>(m_rows.size()));
    const QLocale locale;
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        const auto [level, connector] = m_rows[static_cast<std::size_t>(row)];
        const KXMConnector& at = model.getMesh(level).getConnectors()[static_cast<std::size_t>(connector)];
        m_table->setItem(row, LevelColumn, fixedItem(QString::number(level + 1)));
        m_table->setItem(row, NumberColumn, fixedItem(QString::number(connector)));
        const float values[] = { at.x, at.y, at.z };
        // Seven significant digits suit a float: 0.1 shows as 0.1, not 0.100000001. cellEdited()
        // reads the text with the default locale too, so a decimal comma works both ways.
        for (int axis = 0; axis < 3; ++axis)
            m_table->setItem(row, XColumn + axis, new QTableWidgetItem(locale.toString(values[axis], 'g', 7)));
    }
    m_isFilling = false;
    const bool hasMeshes = model.meshCount() > 0;
    m_add->setEnabled(hasMeshes);
    m_addByClick->setEnabled(hasMeshes);
    // A disabled button could no longer be switched off by the user, so picking is ended here.
    if (!hasMeshes)
        m_addByClick->setChecked(false);
    select(kept.first, kept.second);
}

void ConnectorPanel::showSelecting(int level, int connector)
{
    // The rebuild comes first, since a new or shifted connector may have no row until then. It
    // restores the former selection, which the next call replaces.
    showConnectors();
    select(level, connector);
}

// Gives the level and connector of the first selected item's row, or -1 for both when nothing is
// selected.
std::pair<int, int> ConnectorPanel::selected() const
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty())
        return { -1, -1 };
    const int row = items.first()->row();
    // The check covers moments when the table still has more rows than m_rows, as while it shrinks
    // in a rebuild.
    return row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : std::make_pair(-1, -1);
}

void ConnectorPanel::select(int level, int connector)
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), std::make_pair(level, connector));
    if (found == m_rows.end())
        m_table->clearSelection();
    else
        m_table->selectRow(static_cast<int>(found - m_rows.begin()));
    // Called directly because selecting a row that is already selected emits nothing, while the
    // level's connector count, and with it the Down button, may have changed.
    selectionChanged();
}

void ConnectorPanel::selectionChanged()
{
    const auto [level, connector] = selected();
    // With no selection the level is -1, which must not reach getMesh().
    const int count = level >= 0 ? static_cast<int>(m_editor->model().getMesh(level).connectorCount()) : 0;
    m_delete->setEnabled(level >= 0);
    // The first connector cannot go up nor the last one down: of three, number 2 has Up enabled,
    // but 2 + 1 < 3 fails for Down.
    m_up->setEnabled(level >= 0 && connector > 0);
    m_down->setEnabled(level >= 0 && connector + 1 < count);
    // Passed on without a selection too, as -1 and -1, so that no former connector stays selected
    // there.
    m_picking->setSelected(level, connector);
}

void ConnectorPanel::cellEdited(int row, int column)
{
    if (m_isFilling || column < XColumn || row >= static_cast<int>(m_rows.size()))
        return;
    const auto [level, connector] = m_rows[static_cast<std::size_t>(row)];
    const KXMConnector& old = m_editor->model().getMesh(level).getConnectors()[static_cast<std::size_t>(connector)];
    // The two axes not edited keep the model's stored values. Reading them back from their cells
    // would round them to the seven digits shown.
    float values[] = { old.x, old.y, old.z };
    bool isNumber = false;
    const float typed = QLocale().toFloat(m_table->item(row, column)->text().trimmed(), &isNumber);
    if (isNumber)
        values[column - XColumn] = typed;
    // The tests below run in order and stop at the first that decides, so apply() is not reached
    // for text that is no number or for an unchanged position.
    const Vertex<float> position { values[0], values[1], values[2] };
    // A cell that does not read as a number, or did not change, shows the connector again.
    if (!isNumber || (position.x == old.x && position.y == old.y && position.z == old.z)
        || !m_editor->apply([level = level, connector = connector, position](
                                KXM& model) { return moveConnector(model, level, connector, position); }))
        showConnectors();
}

// Serves both the Add button, with the typed offset, and a point picked in the view. The row of
// the level list is used as the level's index.
void ConnectorPanel::addAt(const Vertex<float>& position)
{
    const int level = m_level->currentIndex();
    // The new connector is taken to be the level's last: with four after the edit, number 3 is
    // selected. On a hidden level it has no row, and the selection is cleared.
    if (m_editor->apply([level, position](KXM& model) { return addConnector(model, level, position); }))
        showSelecting(level, static_cast<int>(m_editor->model().getMesh(level).connectorCount()) - 1);
}

// The offset is -1 for up and 1 for down. The selection follows the connector to its new number,
// so repeated clicks keep moving the same one; a failed edit leaves the table as it is.
void ConnectorPanel::shiftSelected(int offset)
{
    const auto [level, connector] = selected();
    if (m_editor->apply([level = level, connector = connector, offset](
                            KXM& model) { return shiftConnector(model, level, connector, offset); }))
        showSelecting(level, connector + offset);
}
