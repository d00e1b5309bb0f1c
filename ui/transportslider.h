#pragma once

#include <QSlider>

// The transport bar's slider: a click beside the handle moves it to where the mouse is, as a
// scrubber does, instead of a page towards it, and the drag goes on from there.
class TransportSlider : public QSlider {
    Q_OBJECT

public:
    explicit TransportSlider(QWidget* parent);

    // The value under a point of the slider.
    int valueAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
