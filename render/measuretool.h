#pragma once

#include "qkxm.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

class QtGLView;

// The view's measuring: the vertex (or, while the connectors are drawn, the connector) under
// the mouse is marked and labelled with its coordinates; while measuring is on, two clicks on
// the model pick the ends of a distance, drawn as a line with its length. A point is picked
// when it lies within a few pixels of the cursor and the view shows it (no face in front of
// it); connectors are drawn over the model and are always shown. Coordinates and lengths are in
// model units, as a save writes them.
class MeasureTool : public QObject {
    Q_OBJECT

public:
    // Watches the viewer's mouse and draws over its frames; the model outlives the tool.
    MeasureTool(QtGLView* viewer, const QKXM* model, QObject* parent = nullptr);

    void setMeasuring(bool measuring);
    bool isMeasuring() const { return m_isMeasuring; }

    // The shown point nearest the pixel (widget coordinates of the viewer) within the pick
    // radius, as the last frame shows the model.
    std::optional<ShownPoint> pointAt(const QPoint& pixel) const;
    const std::optional<ShownPoint>& hoveredPoint() const { return m_hovered; }
    // "vertex 5: x, y, z", with the mesh named when the model has several.
    QString describe(const ShownPoint& point) const;

signals:
    // What the last click picked, for the status bar: the first end, or the distance.
    void message(const QString& text);

public slots:
    // The model changed: the points picked so far no longer stand where they did.
    void forgetPoints();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(const QPoint& pixel);
    void pick(const QPoint& pixel);
    void drawOverlay();

    QtGLView* m_viewer;
    const QKXM* m_model;
    bool m_isMeasuring = false;
    std::optional<ShownPoint> m_hovered;
    std::vector<ShownPoint> m_ends;
    QPoint m_pressedAt;
};
