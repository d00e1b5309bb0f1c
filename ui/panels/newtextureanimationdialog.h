#pragma once

#include "gamedata.h"

#include <QDialog>
#include <QSize>

class TextureAnimationFields;

// Asks for the numbers of a texture animation that the selected triangles are to become:
// frames, rate and frame size (in page pixels, or as a fraction of the page).
class NewTextureAnimationDialog : public QDialog {
    Q_OBJECT

public:
    // pageSize is invalid when the model has no diffuse page; initial fills the fields.
    NewTextureAnimationDialog(const QSize& pageSize, const TextureAnimation& initial, QWidget* parent);

    TextureAnimation numbers() const;

private:
    TextureAnimationFields* m_fields;
};
