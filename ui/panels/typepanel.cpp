/*
 * Shows the model's TYPE value as a hexadecimal field and 32 check boxes, and sends changes to
 * either through the editor. Both inputs end in setBits, which compares the wanted bits with the
 * model's and applies an edit only if a bit that can be set here differs. The panel keeps no copy
 * of the value: showType reads it from the model each time, which also puts back an input that was
 * refused.
 */
#include "panels/typepanel.h"

#include "edits/gamedataedits.h"
#include "modeleditor.h"
#include "qkxm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Four columns give eight rows: bit 9 (0x200) stands in row 2, column 1, counted from 0.
constexpr int kBitColumns = 4;

// Gives lower-case digits without prefix or leading zeros, a form the field's validator accepts.
QString hexText(std::uint32_t bits)
{
    return QString::number(bits, 16);
}

} // namespace

TypePanel::TypePanel(ModelEditor* editor, QWidget* parent)
    : QDockWidget(tr("TYPE"), parent)
    , m_editor(editor)
    , m_value(new QLineEdit(this))
{
    setObjectName(QStringLiteral("typePanel"));
    m_value->setObjectName(QStringLiteral("typeValue"));
    // Eight hexadecimal digits at most, so a typed value fits in 32 bits.
    m_value->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-fA-F]{1,8}")), m_value));
    m_value->setToolTip(tr("The TYPE value a PIE save writes, in hexadecimal"));

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* form = new QFormLayout;
    form->addRow(tr("&Value (hex):"), m_value);
    layout->addLayout(form);
    auto* grid = new QGridLayout;
    for (int bit = 0; bit < 32; ++bit) {
        // The one is unsigned and 32 bits wide, so that shifting it to bit 31 is well defined.
        const std::uint32_t mask = std::uint32_t { 1 } << bit;
        QString text = QStringLiteral("0x%1").arg(hexText(mask));
        QString tip = tr("Bit %1 of the TYPE value").arg(bit);
        if (mask == kTypeBitTextured) {
            text = tr("0x200 textured");
            tip = tr("Set while the model has a texture page: setting or clearing the page changes it");
        } else if (mask == kTypeBitTeamColour) {
            text = tr("0x10000 team colour");
            tip = tr("Set while the model has a team-colour mask: setting or clearing the mask changes it");
        }
        m_bits[bit] = new QCheckBox(text, panel);
        m_bits[bit]->setObjectName(QStringLiteral("typeBit%1").arg(bit));
        m_bits[bit]->setToolTip(tip);
        m_bits[bit]->setEnabled((mask & kDerivedTypeBits) == 0);
        grid->addWidget(m_bits[bit], bit / kBitColumns, bit % kBitColumns);
        connect(m_bits[bit], &QCheckBox::toggled, this, [this, mask](bool isSet) {
            // Starts from the model's value, not from the text field, so digits typed but not yet
            // entered are left out. With 5 in the model, checking bit 1 asks for 7 and clearing
            // bit 0 asks for 4.
            const std::uint32_t bits = savedTypeBits(m_editor->model().model());
            setBits(isSet ? bits | mask : bits & ~mask);
        });
    }
    layout->addLayout(grid);
    layout->addStretch();
    setWidget(panel);
    connect(m_value, &QLineEdit::editingFinished, this, &TypePanel::typed);
    // Comes last, as it needs the field and all 32 boxes.
    showType();
}

void TypePanel::showType()
{
    const KXM& model = m_editor->model().model();
    const std::uint32_t bits = savedTypeBits(model);
    const QSignalBlocker quietValue(m_value);
    m_value->setText(hexText(bits));
    for (int bit = 0; bit < 32; ++bit) {
        // Without the blocker, setChecked would run the toggled handler and turn a mere display
        // into an edit.
        const QSignalBlocker quiet(m_bits[bit]);
        m_bits[bit]->setChecked((bits & (std::uint32_t { 1 } << bit)) != 0);
    }
    setEnabled(model.meshCount() > 0);
}

void TypePanel::typed()
{
    bool isNumber = false;
    const std::uint32_t bits = m_value->text().toUInt(&isNumber, 16);
    // Text that is no number is replaced by the model's value.
    if (isNumber)
        setBits(bits);
    else
        showType();
}

void TypePanel::setBits(std::uint32_t bits)
{
    const KXM& model = m_editor->model().model();
    if ((bits & ~kDerivedTypeBits) == (savedTypeBits(model) & ~kDerivedTypeBits)) {
        // Only the derived bits differed, or nothing did: no step, and the value shows again.
        showType();
        return;
    }
    // If the editor applies nothing, the box or text the user changed must go back to the model's
    // state.
    if (!m_editor->apply([bits](KXM& edited) { return setTypeBits(edited, bits); }))
        showType();
}
