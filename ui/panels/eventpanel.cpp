/*
 * Shows the model's event list in a two-column table and turns what the user types into edits run
 * through the editor. Table rows and the model's events stand in the same order, so a row number
 * is also the index of the event. showEvents copies the list into the table; cellEdited carries a
 * change the other way, and m_isFilling keeps the first from setting off the second. The code here
 * does not write to the model itself: it hands apply a lambda, and the result tells whether the
 * edit went through.
 */
#include "panels/eventpanel.h"

#include "edits/gamedataedits.h"
#include "modeleditor.h"
#include "panels/panelparts.h"
#include "qkxm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The order has to match the headers given to setUpRowTable.
enum Column { NumberColumn, FileColumn };

} // namespace

EventPanel::EventPanel(ModelEditor* editor, QWidget* parent)
    : QDockWidget(tr("EVENT Lines"), parent)
    , m_editor(editor)
    , m_table(new QTableWidget(0, 2, this))
    , m_number(new QSpinBox(this))
    , m_file(new QLineEdit(this))
    , m_add(new QPushButton(tr("&Add"), this))
    , m_remove(new QPushButton(tr("&Remove"), this))
{
    setObjectName(QStringLiteral("eventPanel"));
    m_table->setObjectName(QStringLiteral("eventTable"));
    m_number->setObjectName(QStringLiteral("eventNumber"));
    m_file->setObjectName(QStringLiteral("eventFile"));
    m_add->setObjectName(QStringLiteral("pbAddEvent"));
    m_remove->setObjectName(QStringLiteral("pbRemoveEvent"));
    // The full range of int, the same that toInt accepts in a cell; a spin box left alone stops at
    // 0 and 99.
    m_number->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_number->setValue(1);
    m_file->setPlaceholderText(tr("file name"));

    setUpRowTable(m_table, { tr("Number"), tr("File") });
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(m_table);
    layout->addWidget(m_remove);
    auto* form = new QFormLayout;
    form->addRow(tr("&Number:"), m_number);
    form->addRow(tr("&File:"), m_file);
    layout->addLayout(form);
    layout->addWidget(m_add);
    setWidget(panel);

    connect(m_table, &QTableWidget::cellChanged, this, &EventPanel::cellEdited);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
        [this] { m_remove->setEnabled(!m_table->selectedItems().isEmpty()); });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Latin-1 here pairs with fromLatin1 in showEvents, so the name reads back as it was
        // stored.
        const GameEvent event { m_number->value(), m_file->text().trimmed().toLatin1().toStdString() };
        // The name is cleared only after a successful edit, so a refused one stays for correction.
        if (m_editor->apply([event](KXM& model) { return addEvent(model, event); }))
            m_file->clear();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const QList<QTableWidgetItem*> items = m_table->selectedItems();
        if (!items.isEmpty())
            m_editor->apply([row = items.first()->row()](KXM& model) { return removeEvent(model, row); });
    });
    showEvents();
}

void EventPanel::showEvents()
{
    const KXM& model = m_editor->model().model();
    const std::vector<GameEvent>& events = model.gameData().events;
    // setItem emits cellChanged, which would come back through cellEdited as if the user had typed
    // the value.
    m_isFilling = true;
    m_table->setRowCount(static_cast<int>(events.size()));
    for (int row = 0; row < static_cast<int>(events.size()); ++row) {
        const GameEvent& event = events[static_cast<std::size_t>(row)];
        m_table->setItem(row, NumberColumn, new QTableWidgetItem(QString::number(event.type)));
        m_table->setItem(row, FileColumn, new QTableWidgetItem(QString::fromLatin1(event.fileName.c_str())));
    }
    m_isFilling = false;
    // Fewer rows can leave nothing selected, so the button is set again here.
    m_remove->setEnabled(!m_table->selectedItems().isEmpty());
    setEnabled(model.meshCount() > 0);
}

void EventPanel::cellEdited(int row, int column)
{
    if (m_isFilling)
        return;
    const std::vector<GameEvent>& events = m_editor->model().model().gameData().events;
    if (row >= static_cast<int>(events.size()))
        return;
    GameEvent event = events[static_cast<std::size_t>(row)];
    const QString text = m_table->item(row, column)->text().trimmed();
    // Stays true for the file column; only a number such as "7a" turns it false, and the old line
    // is then shown again.
    bool isNumber = true;
    if (column == NumberColumn)
        event.type = text.toInt(&isNumber);
    else
        event.fileName = text.toLatin1().toStdString();
    // A cell that does not read, or did not change, shows the line again.
    if (!isNumber || event == events[static_cast<std::size_t>(row)]
        || !m_editor->apply([row, event](KXM& model) { return editEvent(model, row, event); }))
        showEvents();
}
