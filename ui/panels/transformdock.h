#pragma once

#include "geometry.h"

#include <QDockWidget>
#include <QList>
#include <QStringList>

#include <memory>

class QAction;
class QPushButton;

namespace Ui {
class TransformDock;
}

// The panel that turns the user's transform requests into signals. It holds no model, only the
// scale factors pending since the last flush; the model learns about them through the scale
// signals (a drawn preview) and bakes them in on applyTransformations(), which the dock emits
// before every change of the selected mesh and when it is closed.
//
// Mesh selectors are those of the model: -1 for every mesh, 0 .. n - 1 for one mesh.
class TransformDock : public QDockWidget {
    Q_OBJECT

public:
    explicit TransformDock(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TransformDock() override;

    // Adds the page "Place": the offset fields with their Move button, a button for each turn
    // (three to a row, an axis's turns together) and one row for each of the other commands.
    // The commands are the Model menu's, and act on the whole model.
    void addPlacePage(const QList<QAction*>& turns, const QList<QAction*>& others);

signals:
    void scaleXYZChanged(double factor);
    void scaleXChanged(double factor);
    void scaleYChanged(double factor);
    void scaleZChanged(double factor);
    void reverseWindings(int meshIndex);
    // A MirrorCode: through a centre, or through the origin with "Global mirror".
    void mirrorAxis(int axis);
    void applyTransformations();
    void setActiveMeshIdx(int meshIndex);
    void removeMeshIdx(int meshIndex);
    // The Move button of the page "Place", with the offset in its fields.
    void moveRequested(const Vertex<float>& offset);

public slots:
    // Rebuilds the mesh list ("All meshes", then "i [name]" for i = 1 .. value), keeps the
    // selection where it still exists and announces it again through setActiveMeshIdx.
    void setMeshCount(int value, const QStringList& names);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_comboBox_currentIndexChanged(int index);
    void on_horizontalSlider_valueChanged(int value);
    void on_doubleSpinBox_valueChanged(double value);
    void on_pb_revWindings_clicked();
    void on_cbMeshIdx_currentIndexChanged(int index);
    void on_pbMirrorX_clicked();
    void on_pbMirrorY_clicked();
    void on_pbMirrorZ_clicked();
    void on_pbRemoveMesh_clicked();

private:
    // Shows v in the spin box and (truncated) on the slider without emitting anything.
    void displayScale(double v);
    void resetScales();
    void flushTransformations();
    // The code through a centre, or its code through the origin with "Global mirror".
    void emitMirror(int throughCentre);
    void retranslatePlacePage();

    std::unique_ptr<Ui::TransformDock> ui;
    QWidget* m_placePage = nullptr;
    QPushButton* m_moveButton = nullptr;
    int activeMeshIdx = -1;
    double scaleXYZ = 1.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double scaleZ = 1.0;
};
