#pragma once

#include <QObject>

class QWidget;

// Keeps every window of the program within the screen it opens on: a window about to show
// that is larger than the screen's free area (a form's size under a large scale factor, a size
// remembered from a larger screen) is made to fit and moved inside it, so that its buttons and
// bars are never off the screen. Watches the whole application once constructed.
class ScreenFit : public QObject {
    Q_OBJECT

public:
    explicit ScreenFit(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
