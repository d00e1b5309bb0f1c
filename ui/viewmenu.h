#pragma once

#include "qtglview.h"
#include "translatedmenu.h"

#include <functional>

class Attachments;
class MeasureTool;
class QAction;
class QKXM;
class QSettings;

// The View menu: framing the model and the fixed view points, flat or smooth shading, the
// overlays (wireframe, connectors, the selected mesh, grid, axes) and the animation: whether it
// plays, and stepping through it. The shading and every toggle are remembered in the settings
// and applied at construction. The keys are the window's (windowkeys.h).
class ViewMenu : public TranslatedMenu {
    Q_OBJECT

public:
    // The parts are the unit's, framed with the model.
    ViewMenu(QtGLView* viewer, QKXM* model, const Attachments* parts, QSettings* settings, QWidget* parent);

    // Marks the point under the mouse; "Measure" lets clicks pick the ends of a distance.
    MeasureTool* measureTool() const { return m_measureTool; }

public slots:
    // The model as drawn now, with the parts placed on it, becomes the scene, shown whole from
    // the start view; an empty model gives the empty view's scene.
    void frameModel();
    // After the model's meshes changed: playback starts or stops with its animation.
    void modelChanged();

public:
    // The one remembered choice whether the animation plays.
    QAction* playAction() const { return m_play; }

signals:
    // Previous Frame (-1) and Next Frame (1).
    void stepRequested(int frames);
    void rewindRequested();

private:
    QAction* addToggle(const char* objectName, const char* text, const QString& key, bool byDefault,
                       const std::function<void(bool)>& apply);
    void addCommand(const char* objectName, const char* text, const std::function<void()>& run);
    void addViewPoint(const char* objectName, const char* text, QtGLView::ViewPoint viewPoint);
    void addShadingChoice();
    void frameFrom(QtGLView::ViewPoint viewPoint);

    QtGLView* m_viewer;
    QKXM* m_model;
    const Attachments* m_parts;
    QSettings* m_settings;
    QAction* m_play = nullptr;
    MeasureTool* m_measureTool;
};
