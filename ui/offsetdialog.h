#pragma once

#include "geometry.h"

#include <QDialog>

class OffsetFields;

// Asks for the offset of Model > Place > Move.
class OffsetDialog : public QDialog {
    Q_OBJECT

public:
    explicit OffsetDialog(QWidget* parent = nullptr);

    Vertex<float> offset() const;

private:
    OffsetFields* m_fields;
};
