/*
 * Builds the View menu's entries and turns each into calls on the viewer, the model or the
 * measuring tool. Toggles and the shading choice read their stored value, apply it during
 * construction and only then connect, so later changes are applied, stored and redrawn. The
 * framing entries go through frameFrom, which sets the scene before it moves the camera. Stepping
 * and rewinding are only signalled, and the work is left to whatever is connected.
 */
#include "viewmenu.h"

#include "attachments.h"
#include "measuretool.h"
#include "qkxm.h"

#include <QAction>
#include <QActionGroup>
#include <QSettings>

namespace {

// Settings keys of the View menu.
const QString kShadingKey = QStringLiteral("view/shading");
const QString kWireframeKey = QStringLiteral("view/wireframe");
const QString kConnectorsKey = QStringLiteral("view/connectors");
const QString kSelectionKey = QStringLiteral("view/highlightSelection");
const QString kGridKey = QStringLiteral("view/grid");
const QString kAxesKey = QStringLiteral("view/axes");
const QString kPlaybackKey = QStringLiteral("view/playAnimation");
// These two words are what the settings hold under the shading key. If the word for smooth
// changes, a choice stored earlier reads as flat.
const QString kSmooth = QStringLiteral("smooth");
const QString kFlat = QStringLiteral("flat");

} // namespace

// The pointers are kept without taking ownership and the actions' handlers use them later, so they
// must stay valid as long as an action can fire. The settings are read, and the viewer and model
// called, before the constructor returns.
ViewMenu::ViewMenu(QtGLView* viewer, QKXM* model, const Attachments* parts, QSettings* settings, QWidget* parent)
    : TranslatedMenu("ViewMenu", QT_TRANSLATE_NOOP("ViewMenu", "View"), parent),
      m_viewer(viewer),
      m_model(model),
      m_parts(parts),
      m_settings(settings),
      m_measureTool(new MeasureTool(viewer, model, this))
{
    setObjectName(QStringLiteral("menuView"));
    // applyWindowKeys finds actions by these object names; a name changed here but not in its
    // table leaves the action without its shortcut.
    addCommand("actionFrameModel", QT_TRANSLATE_NOOP("ViewMenu", "Frame Model"), [this] { frameModel(); });
    addViewPoint("actionFrontView", QT_TRANSLATE_NOOP("ViewMenu", "Front View"), QtGLView::ViewPoint::Front);
    addViewPoint("actionSideView", QT_TRANSLATE_NOOP("ViewMenu", "Side View"), QtGLView::ViewPoint::Side);
    addViewPoint("actionTopView", QT_TRANSLATE_NOOP("ViewMenu", "Top View"), QtGLView::ViewPoint::Top);
    // Not remembered: clicks that pick points instead of only turning the camera would
    // surprise at the next start.
    QAction* measure = addTranslatedAction(QT_TRANSLATE_NOOP("ViewMenu", "Measure"));
    measure->setObjectName(QStringLiteral("actionMeasure"));
    measure->setCheckable(true);
    connect(measure, &QAction::toggled, m_measureTool, &MeasureTool::setMeasuring);
    addSeparator();
    addShadingChoice();
    addSeparator();

    addToggle("actionWireframe", QT_TRANSLATE_NOOP("ViewMenu", "Wireframe"), kWireframeKey, false,
              [this](bool on) { m_model->setWireframeDrawn(on); });
    addToggle("actionConnectors", QT_TRANSLATE_NOOP("ViewMenu", "Connectors"), kConnectorsKey, false,
              [this](bool on) { m_viewer->setMarkersDrawn(on); });
    addToggle("actionHighlightSelection", QT_TRANSLATE_NOOP("ViewMenu", "Highlight Selected Mesh"), kSelectionKey,
              true, [this](bool on) { m_model->setActiveMeshHighlighted(on); });
    // The library's G and A keys change the flags too; the menu follows them.
    QAction* grid = addToggle("actionGrid", QT_TRANSLATE_NOOP("ViewMenu", "Floor Grid"), kGridKey, true,
                              [this](bool on) { m_viewer->setGridIsDrawn(on); });
    // A change made by key is stored as well, since setChecked emits toggled and that handler
    // writes the setting. The round trip ends there: setting the state an action already has emits
    // nothing.
    connect(m_viewer, &QGLViewer::gridIsDrawnChanged, grid, &QAction::setChecked);
    QAction* axes = addToggle("actionAxes", QT_TRANSLATE_NOOP("ViewMenu", "Axes"), kAxesKey, true,
                              [this](bool on) { m_viewer->setAxisIsDrawn(on); });
    connect(m_viewer, &QGLViewer::axisIsDrawnChanged, axes, &QAction::setChecked);
    addSeparator();
    // The stored choice is applied inside addToggle, before m_play is assigned, so playAction() is
    // still null during that first call.
    m_play = addToggle("actionPlayAnimation", QT_TRANSLATE_NOOP("ViewMenu", "Play Animation"), kPlaybackKey, false,
                       [this](bool on) { m_viewer->setAnimationPlaying(on); });
    addCommand("actionPreviousFrame", QT_TRANSLATE_NOOP("ViewMenu", "Previous Frame"), [this] { emit stepRequested(-1); });
    addCommand("actionNextFrame", QT_TRANSLATE_NOOP("ViewMenu", "Next Frame"), [this] { emit stepRequested(1); });
    addCommand("actionRewindAnimation", QT_TRANSLATE_NOOP("ViewMenu", "Rewind Animation"), [this] { emit rewindRequested(); });
}

void ViewMenu::addCommand(const char* objectName, const char* text, const std::function<void()>& run)
{
    QAction* command = addTranslatedAction(text);
    command->setObjectName(QLatin1String(objectName));
    // The menu is the connection's context object, so the command is disconnected when the menu is
    // destroyed.
    connect(command, &QAction::triggered, this, run);
}

QAction* ViewMenu::addToggle(const char* objectName, const char* text, const QString& key, bool byDefault,
                             const std::function<void(bool)>& apply)
{
    QAction* toggle = addTranslatedAction(text);
    toggle->setObjectName(QLatin1String(objectName));
    toggle->setCheckable(true);
    toggle->setChecked(m_settings->value(key, byDefault).toBool());
    // Applied by hand because the handler is not connected yet; besides, restoring "off" on a new
    // action changes nothing and would emit no signal. Connecting afterwards also keeps the
    // restore from writing the setting back.
    apply(toggle->isChecked());
    // The key and the function are captured by copy, as the handler outlives this call's
    // references.
    connect(toggle, &QAction::toggled, this, [this, key, apply](bool on) {
        apply(on);
        m_settings->setValue(key, on);
        m_viewer->update();
    });
    return toggle;
}

void ViewMenu::addViewPoint(const char* objectName, const char* text, QtGLView::ViewPoint viewPoint)
{
    addCommand(objectName, text, [this, viewPoint] { frameFrom(viewPoint); });
}

void ViewMenu::addShadingChoice()
{
    // An action group is exclusive by default, so checking one choice unchecks the other.
    auto* group = new QActionGroup(this);
    QAction* flat = addTranslatedAction(QT_TRANSLATE_NOOP("ViewMenu", "Flat Shading"));
    flat->setObjectName(QStringLiteral("actionFlatShading"));
    QAction* smooth = addTranslatedAction(QT_TRANSLATE_NOOP("ViewMenu", "Smooth Shading"));
    smooth->setObjectName(QStringLiteral("actionSmoothShading"));
    for (QAction* choice : {flat, smooth}) {
        choice->setCheckable(true);
        group->addAction(choice);
    }
    // Anything but the word for smooth, a missing setting included, gives flat.
    const bool isSmooth = m_settings->value(kShadingKey, kFlat).toString() == kSmooth;
    (isSmooth ? smooth : flat)->setChecked(true);
    m_model->setShading(isSmooth ? Shading::Smooth : Shading::Flat);
    // Listening to one action covers both: choosing Flat unchecks Smooth, which arrives here as
    // false and stores "flat". Connecting Flat too would do the work twice for each change.
    connect(smooth, &QAction::toggled, this, [this](bool on) {
        m_model->setShading(on ? Shading::Smooth : Shading::Flat);
        m_settings->setValue(kShadingKey, on ? kSmooth : kFlat);
        m_viewer->update();
    });
}

void ViewMenu::frameModel()
{
    frameFrom(QtGLView::ViewPoint::Start);
}

// The bounds are measured anew on every call, so choosing a view point also takes in changes to
// the model or its parts since the last framing. The box is used only when drawnBounds reports
// success.
void ViewMenu::frameFrom(QtGLView::ViewPoint viewPoint)
{
    Vertex<float> min{};
    Vertex<float> max{};
    if (m_parts->drawnBounds(min, max))
        m_viewer->setSceneBox(qglviewer::Vec(min.x, min.y, min.z), qglviewer::Vec(max.x, max.y, max.z));
    else
        m_viewer->resetScene();
    m_viewer->showSceneFrom(viewPoint);
    m_viewer->update();
}

// The remembered play choice is not written here, so a change of model does not overwrite it in
// the settings.
void ViewMenu::modelChanged()
{
    m_viewer->updateAnimation();
}
