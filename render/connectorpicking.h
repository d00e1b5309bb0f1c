#pragma once

#include "geometry.h"

#include <QObject>
#include <QPoint>

#include <optional>

class MeasureTool;
class QKXM;
class QtGLView;

// The view's part in editing connectors: the selected connector is drawn as a large mark of
// its own colour over the model, and while picking is on a click on the model says where a
// connector should go: on the shown vertex or connector nearest the cursor, as the measuring
// snaps (a hidden level's are not shown, so not picked), or else on the face under it.
// Positions are in model units, as the model holds them.
class ConnectorPicking : public QObject {
    Q_OBJECT

public:
    ConnectorPicking(QtGLView* viewer, const QKXM* model, const MeasureTool* snapping, QObject* parent = nullptr);

    // Level and connector from 0; -1 for none.
    void setSelected(int level, int connector);
    void setPicking(bool picking);
    bool isPicking() const { return m_isPicking; }
    // Where a click at the pixel (the viewer's widget coordinates) puts a connector; none when
    // the model is not under it.
    std::optional<Vertex<float>> pointAt(const QPoint& pixel) const;

signals:
    // A click while picking found a point.
    void picked(const Vertex<float>& position);
    // Picking was switched on or off: while it is on, the view's clicks are its own.
    void pickingChanged(bool picking);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawSelected();

    QtGLView* m_viewer;
    const QKXM* m_model;
    const MeasureTool* m_snapping;
    int m_level = -1;
    int m_connector = -1;
    bool m_isPicking = false;
    QPoint m_pressedAt;
};
