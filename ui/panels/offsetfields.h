#pragma once

#include "geometry.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;

// Three number fields, x, y and z, for an offset in model units; all 0 at first.
class OffsetFields : public QWidget {
    Q_OBJECT

public:
    explicit OffsetFields(QWidget* parent = nullptr);

    Vertex<float> offset() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QDoubleSpinBox* m_fields[3];
    QLabel* m_labels[3];
};
