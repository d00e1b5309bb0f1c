#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Fits the window into its screen's free area, as far as its minimum size allows.
void fitIntoScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame a window manager adds, once it is known; none before the first show.
    const QRect frame = window->frameGeometry();
    const QSize frameExtra = frame.size() - window->geometry().size();
    const QSize most = (room.size() - frameExtra).expandedTo(window->minimumSize());
    const QSize size = window->size().boundedTo(most);
    if (size != window->size())
        window->resize(size);
    // Top left first, so that a window larger than the room keeps its title bar on the screen.
    QPoint at = frame.topLeft();
    const QSize outer = size + frameExtra;
    at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - outer.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - outer.height())));
    if (at != frame.topLeft())
        window->move(at);
}

} // namespace

ScreenFit::ScreenFit(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            fitIntoScreen(widget);
    }
    return QObject::eventFilter(watched, event);
}
