/*
 * Shows one level's ANIMOBJECT block, its timing and its keyframe table, and turns what is typed
 * or clicked there into undoable edits. The widgets hold no state of their own that counts:
 * showAnimation fills them from the model, and the handlers send a change through
 * ModelEditor::apply. When an edit is refused, filling again puts the model's values back over the
 * input. Filling must not look like typing, so m_isFilling and signal blockers keep it from
 * starting edits.
 */
#include "panels/animationpanel.h"

#include "animationframes.h"
#include "edits/keyframeedits.h"
#include "modeleditor.h"
#include "panels/panelparts.h"
#include "qkxm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The frame number, then translation, rotation and scale, each x, y (height), z.
constexpr int kColumns = 10;
// Whole numbers up to this size fit a float exactly, so a value shown in the spin boxes and cast
// back compares equal to the stored one.
constexpr double kLargestTime = 1.0e7;

// The order is that of the table's column groups; the headings set in the constructor must follow
// it.
constexpr KeyframePart kParts[] = { KeyframePart::Translation, KeyframePart::Rotation, KeyframePart::Scale };

// The number a column shows: the frame, then each part's x, y and z.
float shownValue(const AnimationKeyframe& keyframe, int column)
{
    if (column == 0)
        return keyframe[0];
    // Column 5 gives (5 - 1) / 3 = 1, the rotation, and (5 - 1) % 3 = 1, its y: the "Turn Y"
    // column.
    return keyframeValue(keyframe, kParts[(column - 1) / 3], (column - 1) % 3);
}

void setShownValue(AnimationKeyframe& keyframe, int column, float value)
{
    if (column == 0)
        keyframe[0] = value;
    else
        setKeyframeValue(keyframe, kParts[(column - 1) / 3], (column - 1) % 3, value);
}

} // namespace

AnimationPanel::AnimationPanel(ModelEditor* editor, QWidget* parent)
    : QDockWidget(tr("ANIMOBJECT"), parent)
    , m_editor(editor)
    , m_level(new QComboBox(this))
    , m_hasBlock(new QCheckBox(tr("&ANIMOBJECT block"), this))
    , m_time(new QDoubleSpinBox(this))
    , m_cycles(new QDoubleSpinBox(this))
    , m_table(new QTableWidget(0, kColumns, this))
    , m_add(new QPushButton(tr("A&dd"), this))
    , m_duplicate(new QPushButton(tr("D&uplicate"), this))
    , m_remove(new QPushButton(tr("&Remove"), this))
    , m_flipBook(new QPushButton(tr("Make &Flip-Book"), this))
{
    setObjectName(QStringLiteral("animationPanel"));
    m_level->setObjectName(QStringLiteral("animationLevel"));
    m_hasBlock->setObjectName(QStringLiteral("animationHasBlock"));
    m_time->setObjectName(QStringLiteral("animationTime"));
    m_cycles->setObjectName(QStringLiteral("animationCycles"));
    m_table->setObjectName(QStringLiteral("keyframeTable"));
    m_add->setObjectName(QStringLiteral("pbAddKeyframe"));
    m_duplicate->setObjectName(QStringLiteral("pbDuplicateKeyframe"));
    m_remove->setObjectName(QStringLiteral("pbRemoveKeyframe"));
    m_flipBook->setObjectName(QStringLiteral("pbFlipBook"));
    m_time->setRange(0.0, kLargestTime);
    m_time->setDecimals(0);
    m_time->setSuffix(tr(" ms"));
    m_cycles->setRange(0.0, kLargestTime);
    m_cycles->setDecimals(0);
    // The text replaces the range's minimum, so 0 cycles read as "forever".
    m_cycles->setSpecialValueText(tr("forever"));
    m_flipBook->setToolTip(tr("Every level gets a block in which frame N shows level N alone"));

    setUpRowTable(m_table, { tr("Frame"), tr("Move X"), tr("Move Y"), tr("Move Z"), tr("Turn X°"),
        tr("Turn Y°"), tr("Turn Z°"), tr("Scale X"), tr("Scale Y"), tr("Scale Z") });
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* form = new QFormLayout;
    form->addRow(tr("&Level:"), m_level);
    form->addRow(m_hasBlock);
    form->addRow(tr("&Time:"), m_time);
    form->addRow(tr("&Cycles:"), m_cycles);
    layout->addLayout(form);
    layout->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_duplicate);
    buttons->addWidget(m_remove);
    layout->addLayout(buttons);
    layout->addWidget(m_flipBook);
    setWidget(panel);

    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, &AnimationPanel::showAnimation);
    connect(m_hasBlock, &QCheckBox::toggled, this, [this](bool hasBlock) {
        const int shown = level();
        if (!m_editor->apply([shown, hasBlock](KXM& model) {
                return hasBlock ? addAnimationObject(model, shown) : removeAnimationObject(model, shown);
            }))
            showAnimation();
    });
    connect(m_time, &QDoubleSpinBox::editingFinished, this, &AnimationPanel::timingEdited);
    connect(m_cycles, &QDoubleSpinBox::editingFinished, this, &AnimationPanel::timingEdited);
    connect(m_table, &QTableWidget::cellChanged, this, &AnimationPanel::cellEdited);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        m_duplicate->setEnabled(selectedRow() >= 0);
        m_remove->setEnabled(selectedRow() >= 0);
    });
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Behind the selected keyframe, or at the end; a new keyframe leaves the level as
        // modelled, numbered after the one before it.
        const int shown = level();
        const int count = m_table->rowCount();
        // With four rows and row 1 selected the keyframe goes in at 2; with none selected it goes
        // in at 4, behind the last.
        const int row = selectedRow() >= 0 ? selectedRow() + 1 : count;
        const float frame = row > 0 ? m_table->item(row - 1, 0)->text().toFloat() + 1.0f : 0.0f;
        const AnimationKeyframe keyframe = keyframeOfPose(frame, LevelPose {});
        if (m_editor->apply([shown, row, keyframe](KXM& model) { return insertKeyframe(model, shown, row, keyframe); }))
            showSelecting(row);
    });
    connect(m_duplicate, &QPushButton::clicked, this, [this] {
        // Level and row are read once, before the edit, so that the edit and the selection after
        // it mean the same row whatever happens to the table meanwhile.
        const int shown = level();
        const int row = selectedRow();
        if (m_editor->apply([shown, row](KXM& model) { return duplicateKeyframe(model, shown, row); }))
            showSelecting(row + 1);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int shown = level();
        const int row = selectedRow();
        if (m_editor->apply([shown, row](KXM& model) { return removeKeyframe(model, shown, row); }))
            showSelecting(std::min(row, m_table->rowCount() - 2));
    });
    connect(m_flipBook, &QPushButton::clicked, this, [this] {
        const auto time = static_cast<float>(m_time->value());
        const auto cycles = static_cast<float>(m_cycles->value());
        m_editor->apply([time, cycles](KXM& model) { return makeFlipBook(model, time, cycles); });
    });
    // Last, when every widget it fills exists.
    showAnimation();
}

int AnimationPanel::level() const
{
    // The entry's index serves as the mesh index; it is -1 while the list is empty.
    return m_level->currentIndex();
}

int AnimationPanel::selectedRow() const
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void AnimationPanel::showSelecting(int row)
{
    // Filled first, since a row just inserted may not be in the table yet; the selection that
    // filling restores is then dropped for the new one.
    showAnimation();
    m_table->clearSelection();
    selectRow(row);
}

void AnimationPanel::selectRow(int row)
{
    // Rows outside the table are ignored, so callers may pass -1 or a row that a shorter table no
    // longer has.
    if (row >= 0 && row < m_table->rowCount())
        m_table->selectRow(row);
}

void AnimationPanel::showAnimation()
{
    const KXM& model = m_editor->model().model();
    // Read before the items are replaced, which loses the selection.
    const int kept = selectedRow();
    // setItem emits cellChanged, which cellEdited would otherwise take for typing.
    m_isFilling = true;
    showLevelChoice(m_level, model);
    const int shown = level();
    const std::optional<AnimationObject> none;
    const std::optional<AnimationObject>& block = shown >= 0 ? model.getMesh(shown).gameData().animation : none;
    {
        // setChecked would emit toggled, and merely showing another level would then add or remove
        // a block.
        const QSignalBlocker quietBlock(m_hasBlock);
        m_hasBlock->setChecked(block.has_value());
        m_hasBlock->setEnabled(shown >= 0);
    }
    // Without a block the two fields keep their last numbers, and these are what Make Flip-Book
    // passes on.
    if (block) {
        const QSignalBlocker quietTime(m_time);
        const QSignalBlocker quietCycles(m_cycles);
        m_time->setValue(block->time);
        m_cycles->setValue(block->cycles);
    }
    // The check box stays enabled without a block, as it is the way to add one.
    for (QWidget* part : std::initializer_list<QWidget*> { m_time, m_cycles, m_table, m_add })
        part->setEnabled(block.has_value());
    m_flipBook->setEnabled(model.meshCount() > 1);
    const int rows = block ? static_cast<int>(block->keyframes.size()) : 0;
    m_table->setRowCount(rows);
    const QLocale locale;
    for (int row = 0; row < rows; ++row) {
        const AnimationKeyframe& keyframe = block->keyframes[static_cast<std::size_t>(row)];
        for (int column = 0; column < kColumns; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(locale.toString(shownValue(keyframe, column), 'g', 7)));
    }
    m_isFilling = false;
    selectRow(kept);
    // Set here as well, because itemSelectionChanged does not come when nothing was selected
    // before or after.
    m_duplicate->setEnabled(selectedRow() >= 0);
    m_remove->setEnabled(selectedRow() >= 0);
}

// Runs for both fields and sends both values in one edit.
void AnimationPanel::timingEdited()
{
    const int shown = level();
    const KXM& model = m_editor->model().model();
    if (shown < 0 || !model.getMesh(shown).gameData().animation)
        return;
    const auto time = static_cast<float>(m_time->value());
    const auto cycles = static_cast<float>(m_cycles->value());
    const AnimationObject& block = *model.getMesh(shown).gameData().animation;
    // editingFinished also comes when a field merely loses the focus. An edit that changes nothing
    // would still be stacked, so it is stopped here to keep empty steps out of the undo history.
    if (time == block.time && cycles == block.cycles)
        return;
    if (!m_editor->apply(
            [shown, time, cycles](KXM& edited) { return setAnimationTiming(edited, shown, time, cycles); }))
        showAnimation();
}

void AnimationPanel::cellEdited(int row, int column)
{
    if (m_isFilling)
        return;
    const int shown = level();
    const std::optional<AnimationObject>& block = m_editor->model().getMesh(shown).gameData().animation;
    if (!block || row >= static_cast<int>(block->keyframes.size()))
        return;
    const AnimationKeyframe& old = block->keyframes[static_cast<std::size_t>(row)];
    bool isNumber = false;
    // Read in the same locale the cells are written in. Text that is no number gives 0 and clears
    // isNumber, which is checked before the edit is made.
    const float typed = QLocale().toFloat(m_table->item(row, column)->text().trimmed(), &isNumber);
    // Starts from the stored keyframe, not from the row's texts: the cells show seven digits, and
    // reading all ten back would round the nine values nobody touched.
    AnimationKeyframe keyframe = old;
    setShownValue(keyframe, column, typed);
    // A cell that does not read, or did not change, shows the keyframe again.
    if (!isNumber || keyframe == old
        || !m_editor->apply([shown, row, keyframe](KXM& model) { return changeKeyframe(model, shown, row, keyframe); }))
        showAnimation();
}
