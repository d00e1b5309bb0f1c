/*
 * Puts a set of animation fields, filled with the given first values, into a dialog and reads them
 * back as one TextureAnimation. The model is not touched here: the caller runs the dialog and uses
 * numbers only after it was accepted.
 */
#include "panels/newtextureanimationdialog.h"

#include "panels/textureanimationfields.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

NewTextureAnimationDialog::NewTextureAnimationDialog(const QSize& pageSize, const TextureAnimation& initial,
                                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("newTextureAnimationDialog"));
    setWindowTitle(tr("New Texture Animation"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("The selected triangles show frame 0 where they are mapped now; the other frames "
                                "lie beside it on the page, row by row."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_fields = new TextureAnimationFields(grid, 0, this);
    // The page size goes in ahead of the values, the order in which the dock fills its own fields.
    m_fields->setPageSize(pageSize);
    m_fields->setValues(initial.frames, initial.playbackRate, initial.frameWidth, initial.frameHeight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    // The button box only emits signals; without these two connections neither button would close
    // the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TextureAnimation NewTextureAnimationDialog::numbers() const
{
    // The order is that of TextureAnimation's members: frames, rate, width, height.
    return {m_fields->frames(), m_fields->rate(), static_cast<float>(m_fields->width()),
            static_cast<float>(m_fields->height())};
}
