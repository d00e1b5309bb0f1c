#include "transportslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TransportSlider::TransportSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

int TransportSlider::valueAt(const QPoint& point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's middle follows the mouse, so the ends of the groove are half a handle in.
    const bool isHorizontal = orientation() == Qt::Horizontal;
    const int length = isHorizontal ? handle.width() : handle.height();
    const int start = isHorizontal ? groove.x() : groove.y();
    const int span = (isHorizontal ? groove.right() : groove.bottom()) - length + 1 - start;
    const int at = (isHorizontal ? point.x() : point.y()) - length / 2 - start;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, span, option.upsideDown);
}

void TransportSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // With the handle under the mouse, the press below starts a drag of it.
        if (!handle.contains(event->pos()))
            setValue(valueAt(event->pos()));
    }
    QSlider::mousePressEvent(event);
}
