/*
 * Lays out three labelled spin boxes and hands their values out as one vertex. The labels get
 * their text in retranslate alone, at construction and again at a change of language, so the
 * numbers typed so far are left as they are.
 */
#include "panels/offsetfields.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>

namespace {

// Indexed like m_fields, in the order x, y, z.
const char* const kFieldNames[] = {"moveX", "moveY", "moveZ"};
// Far beyond any model of the game, whose coordinates are a few thousand units at most.
constexpr double kLimit = 1.0e6;
// The finest step that can be entered is 0.0001.
constexpr int kDecimals = 4;

} // namespace

OffsetFields::OffsetFields(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new QDoubleSpinBox(this);
        m_fields[i]->setObjectName(QLatin1String(kFieldNames[i]));
        m_fields[i]->setRange(-kLimit, kLimit);
        m_fields[i]->setDecimals(kDecimals);
        m_labels[i] = new QLabel(this);
        m_labels[i]->setBuddy(m_fields[i]);
        layout->addRow(m_labels[i], m_fields[i]);
    }
    retranslate();
}

Vertex<float> OffsetFields::offset() const
{
    const auto value = [this](int i) { return static_cast<float>(m_fields[i]->value()); };
    return {value(0), value(1), value(2)};
}

void OffsetFields::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // Passed on in any case, since QWidget acts on other changes, such as font or style, itself.
    QWidget::changeEvent(event);
}

void OffsetFields::retranslate()
{
    const QString labels[] = {tr("X"), tr("Y (height)"), tr("Z")};
    for (int i = 0; i < 3; ++i)
        m_labels[i]->setText(labels[i]);
}
