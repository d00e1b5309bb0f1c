/*
 * Shows the offset fields above OK and Cancel; it moves nothing itself, so the caller reads
 * offset() after the dialog was accepted.
 */
#include "offsetdialog.h"

#include "panels/offsetfields.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

OffsetDialog::OffsetDialog(QWidget* parent) : QDialog(parent), m_fields(new OffsetFields(this))
{
    setObjectName(QStringLiteral("offsetDialog"));
    setWindowTitle(tr("Move Model"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addWidget(buttons);
}

Vertex<float> OffsetDialog::offset() const
{
    // Read from the fields at each call, even after Cancel.
    return m_fields->offset();
}
