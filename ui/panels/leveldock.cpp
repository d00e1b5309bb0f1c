/*
 * Keeps a checkable list of the levels in which a row number is the level's index, both for the
 * drawing and for the edits. setMeshCount rebuilds the list, and a changed check mark goes to the
 * drawing and out as levelsChanged. Until addEditButtons is called m_editor is null and the dock
 * is a plain list. With the buttons, a click reads the selected rows, runs an edit on them through
 * the editor and selects the row where the result lies; that row is found only if the list has
 * been refilled by the time apply returns.
 */
#include "panels/leveldock.h"

#include "edits/leveledits.h"
#include "edits/trianglemove.h"
#include "modeleditor.h"
#include "qkxm.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

LevelDock::LevelDock(QKXM* model, QWidget* parent)
    : QDockWidget(tr("Levels"), parent), m_model(model), m_levels(new QListWidget(this))
{
    setObjectName(QStringLiteral("levelDock"));
    m_levels->setObjectName(QStringLiteral("levelList"));
    setWidget(m_levels);
    // itemChanged comes for a change of text or flags too, not just of the check mark, which is
    // why setMeshCount blocks it while it builds the rows.
    connect(m_levels, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_model->drawing().setLevelShown(m_levels->row(item), item->checkState() == Qt::Checked);
        emit levelsChanged();
    });
}

void LevelDock::addEditButtons(ModelEditor* editor)
{
    m_editor = editor;
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list was the dock's own widget until now; the layout moves it into the panel, which then
    // takes its place.
    layout->addWidget(m_levels);
    auto* buttons = new QGridLayout;
    // edit gets the selected rows in ascending order. selectAfter gets the same rows, as they were
    // before the edit, and works out which row to select once it has succeeded.
    const auto addButton = [this, panel, buttons](const QString& text, const char* name, int row, int column,
                                                  std::function<EditResult(KXM&, const QList<int>&)> edit,
                                                  std::function<int(const QList<int>&)> selectAfter) {
        auto* button = new QPushButton(text, panel);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button, row, column);
        connect(button, &QPushButton::clicked, this, [this, edit, selectAfter] {
            // Read before the edit, which may rebuild the list. The lambda below holds references,
            // good only while apply runs.
            const QList<int> levels = selectedLevels();
            if (m_editor->apply([&edit, &levels](KXM& model) { return edit(model, levels); }))
                selectLevel(selectAfter(levels));
        });
        return button;
    };
    // The selection plays no part. The count is read after the edit: three levels become four, and
    // row 3 is selected.
    m_add = addButton(
        tr("&Add"), "pbAddLevel", 0, 0, [](KXM& model, const QList<int>&) { return addLevel(model); },
        [this](const QList<int>&) { return m_model->meshCount() - 1; });
    // value(0, -1) hands the edit -1 when nothing is selected instead of reading past the end of
    // the list. The copy is expected right below its source.
    m_duplicate = addButton(
        tr("D&uplicate"), "pbDuplicateLevel", 0, 1,
        [](KXM& model, const QList<int>& levels) { return duplicateLevel(model, levels.value(0, -1)); },
        [](const QList<int>& levels) { return levels.value(0) + 1; });
    // The level that moves up into the gap is selected. With the last of three deleted, min(2, 1)
    // gives row 1, the new last one.
    m_delete = addButton(
        tr("&Delete"), "pbDeleteLevel", 0, 2,
        [](KXM& model, const QList<int>& levels) { return deleteLevel(model, levels.value(0, -1)); },
        [this](const QList<int>& levels) { return std::min(levels.value(0), m_model->meshCount() - 1); });
    m_up = addButton(
        tr("&Up"), "pbLevelUp", 1, 0,
        [](KXM& model, const QList<int>& levels) { return shiftLevel(model, levels.value(0, -1), -1); },
        [](const QList<int>& levels) { return levels.value(0) - 1; });
    m_down = addButton(
        tr("Do&wn"), "pbLevelDown", 1, 1,
        [](KXM& model, const QList<int>& levels) { return shiftLevel(model, levels.value(0, -1), 1); },
        [](const QList<int>& levels) { return levels.value(0) + 1; });
    // The rows are sorted, so the upper level takes in the lower one whichever was clicked first,
    // and its row stays the same.
    m_merge = addButton(
        tr("&Merge"), "pbMergeLevels", 1, 2,
        [](KXM& model, const QList<int>& levels) { return mergeLevels(model, levels.value(0, -1), levels.value(1, -1)); },
        [](const QList<int>& levels) { return levels.value(0); });
    m_merge->setToolTip(tr("Merge the two selected levels into the first of them"));
    m_moveSelection = new QPushButton(tr("Move Selection to &New Level"), panel);
    m_moveSelection->setObjectName(QStringLiteral("pbMoveToNewLevel"));
    m_moveSelection->setToolTip(tr("The triangles selected in the view or the UV layout become a level of their "
                                   "own after the last, with the keyframes of theirs"));
    buttons->addWidget(m_moveSelection, 2, 0, 1, 3);
    connect(m_moveSelection, &QPushButton::clicked, this, [this] {
        // A copy, since the number of triangles is still needed after the edit, which may change
        // the model's selection.
        const TriangleSelection selection = m_model->selection();
        if (!m_editor->apply([&selection](KXM& model) {
                return moveTrianglesToNewLevel(model, selection.mesh, selection.triangles);
            }))
            return;
        const int level = m_model->meshCount() - 1;
        selectLevel(level);
        // The new level holds just the moved triangles, numbered from 0: triangles 5, 8 and 9 of
        // the old level are selected as 0, 1 and 2.
        std::vector<int> moved(selection.triangles.size());
        for (std::size_t i = 0; i < moved.size(); ++i)
            moved[i] = static_cast<int>(i);
        m_model->setSelection({level, moved});
    });
    connect(m_model, &QKXM::selectionChanged, this, &LevelDock::updateButtons);
    layout->addLayout(buttons);
    setWidget(panel);
    // Merge needs two rows selected at once, which the list's default of a single selection rules
    // out.
    m_levels->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_levels, &QListWidget::itemSelectionChanged, this, &LevelDock::updateButtons);
    updateButtons();
}

void LevelDock::setMeshCount(int count, const QStringList& names)
{
    // Has to be read before clear, which drops the selection with the rows.
    const QList<int> kept = selectedLevels();
    {
        // Setting each check mark would otherwise emit levelsChanged per row, with the list half
        // built; one signal at the end does for all.
        const QSignalBlocker quiet(m_levels);
        m_levels->clear();
        for (int i = 0; i < count; ++i) {
            // Numbered from 1, as the transform dock lists the meshes.
            auto* item = new QListWidgetItem(tr("%1 [%2]").arg(i + 1).arg(names.value(i)), m_levels);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // The handler that passes check marks on is blocked here, so the drawing is told
            // directly.
            m_model->drawing().setLevelShown(i, true);
        }
    }
    // Of several selected rows the first is kept. With none, or with the row gone, nothing is
    // selected.
    selectLevel(kept.value(0, -1));
    emit levelsChanged();
}

QList<int> LevelDock::selectedLevels() const
{
    QList<int> levels;
    for (const QListWidgetItem* item : m_levels->selectedItems())
        levels << m_levels->row(item);
    // selectedItems promises no row order, and the edits rely on the lowest row coming first.
    std::sort(levels.begin(), levels.end());
    return levels;
}

void LevelDock::selectLevel(int level)
{
    m_levels->clearSelection();
    // item returns null for -1 or a row past the end, which leaves the selection empty.
    if (QListWidgetItem* item = m_levels->item(level)) {
        item->setSelected(true);
        m_levels->setCurrentItem(item);
    }
    // Called directly because a selection that did not change sends no signal, though the number
    // of levels may have changed.
    updateButtons();
}

void LevelDock::updateButtons()
{
    if (!m_editor)
        return;
    const QList<int> levels = selectedLevels();
    const bool isOne = levels.size() == 1;
    const int count = m_levels->count();
    m_add->setEnabled(count > 0);
    m_duplicate->setEnabled(isOne);
    // The last remaining level cannot be deleted.
    m_delete->setEnabled(isOne && count > 1);
    m_up->setEnabled(isOne && levels.first() > 0);
    // Down needs a row below: of three levels, rows 0 and 1 can move down.
    m_down->setEnabled(isOne && levels.first() + 1 < count);
    m_merge->setEnabled(levels.size() == 2);
    m_moveSelection->setEnabled(!m_model->selection().isEmpty());
}
