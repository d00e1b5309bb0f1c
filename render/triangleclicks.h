#pragma once

#include <QObject>
#include <QPoint>

class QKXM;
class QtGLView;

// Clicks on the model in the view pick its triangles: a click selects the triangle under the
// cursor (on nothing: clears), Shift+click adds it or takes it out (see clickedSelection). A
// press that moves further than a click turns the camera and picks nothing. While another
// tool takes the view's clicks (measuring), it is switched off.
class TriangleClicks : public QObject {
    Q_OBJECT

public:
    // Watches the viewer's mouse; the model outlives this.
    TriangleClicks(QtGLView* viewer, QKXM* model, QObject* parent = nullptr);

    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(const QPoint& pixel, bool isToggling);

    QtGLView* m_viewer;
    QKXM* m_model;
    bool m_isEnabled = true;
    bool m_isPressed = false;
    QPoint m_pressedAt;
};
