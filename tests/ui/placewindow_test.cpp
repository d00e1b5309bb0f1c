// Placing and measuring in the window, driven as a modder would: Model > Place and the dock's
// page "Place", undo and redo, the size in the status bar, and View > Measure on real frames.
#include "glfunctions.h"
#include "mainwindow.h"
#include "mnemonics.h"
#include "measuretool.h"
#include "modaldriver.h"
#include "statusmessages.h"
#include "modelbuilders.h"
#include "panels/transformdock.h"
#include "placement.h"
#include "qtglview.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "viewmenu.h"
#include "widgettesting.h"
#include "windowtesting.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGLViewer/camera.h>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The sizes and bounds written out in the tests follow from this side and the low corner, such as
// 10 + 40 = 50 for the upper x bound. Change them together.
constexpr float kSide = 40.0f;

// A closed box of side kSide with its low corner at (10, 5, 20), wound counter-clockwise from
// outside, and a connector on its top; awkward enough that every placement moves it.
KXM makeBox()
{
    const float x = 10.0f;
    const float y = 5.0f;
    const float z = 20.0f;
    const float s = kSide;
    // The order of the vertices matters to the tests, which name them by index: vertex 2 is (50,
    // 45, 20) and vertex 3 is (10, 45, 20).
    Mesh box = makeMesh("box",
                        {{x, y, z}, {x + s, y, z}, {x + s, y + s, z}, {x, y + s, z}, {x, y, z + s},
                         {x + s, y, z + s}, {x + s, y + s, z + s}, {x, y + s, z + s}},
                        {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                         {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}});
    // At (30, 45, 40), the middle of the top face and far from its four corners, so a pick there
    // cannot snap to a vertex instead.
    box.addConnector({x + s / 2, y + s, z + s / 2});
    KXM model;
    model.addMesh(box);
    return model;
}

} // namespace

// A placing edit as a pure function: what the window's command must do to the model.
using Placing = std::function<KXM(const KXM&)>;
// Lets a test table carry the function in a column, since Qt keeps the cells as meta types. The
// macro has to stand at global scope.
Q_DECLARE_METATYPE(Placing)

class PlaceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placementsThroughTheModelMenuUndoAndRedo_data();
    void placementsThroughTheModelMenuUndoAndRedo();
    void moveTakesTheTypedNumbersFromDialogAndDock();
    void dockButtonsRunTheMenuCommands();
    void turnOfRotatingKeyframesIsRefusedWithTheReason();
    void statusBarShowsSizeAndBoundsAfterEveryEdit();
    void measureGivesTheDistanceBetweenTwoClickedVertices();
    void pointUnderTheMouseIsAShownVertexOrConnector();
    void hiddenLevelsAreNeitherMeasuredNorPicked();

private:
    QAction* action(const char* name) const { return ::child<QAction>(*m_window, name); }
    // Looked up on each call rather than stored, because each test gets a new window.
    QtGLView* viewer() const { return m_window->findChild<QtGLView*>(QStringLiteral("centralWidget")); }
    TransformDock* dock() const { return m_window->findChild<TransformDock*>(); }
    MeasureTool* measureTool() const { return m_window->findChild<ViewMenu*>()->measureTool(); }
    // Models are compared as written KXM text, so one comparison covers whatever the writer puts
    // out, and not just the vertices.
    std::string shownModel() const { return writeKxm(m_window->editedModel().model()); }
    QString sizeText() const { return child<QLabel>(*m_window, "modelSize")->text(); }
    void openModel(const KXM& model);
    void openFile(const QString& path);
    // Where the viewer draws the point of the model as the last frame shows it.
    QPoint pixelOf(const Vertex<float>& modelPoint) const;
    void hover(const QPoint& pixel);

    // Members are destroyed in reverse order, so the window goes before the directories, as in
    // cleanup().
    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    // The model last given to openModel(), from which the tests compute what they expect.
    // openFile() alone does not set it.
    KXM m_opened;
};

void PlaceWindowTest::initTestCase()
{
    useOwnSettings(m_settingsDir);
}

void PlaceWindowTest::init()
{
    // If this fails, Qt skips the test function, so no test runs without a window.
    QVERIFY(openFreshWindow(m_dir, m_window, {900, 700}));
}

void PlaceWindowTest::cleanup()
{
    // The window goes first, because the file it has open lies in the directory.
    m_window.reset();
    m_dir.reset();
}

void PlaceWindowTest::openModel(const KXM& model)
{
    m_opened = model;
    openFile(QString::fromStdString(m_dir->write("box.kxm", writeKxm(model))));
    // The model has been through a file and the reader by now. This check makes m_opened a valid
    // base: results computed from it can be compared with what the window holds.
    QCOMPARE(shownModel(), writeKxm(model));
}

void PlaceWindowTest::openFile(const QString& path)
{
    // The dialogs are modal, so trigger() does not return until they are closed. Their answers are
    // therefore queued beforehand, in the order the dialogs appear; isDone() then tells that both
    // came.
    ModalDriver driver;
    driver.expect<QFileDialog>(typePath(path));
    driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
    action("actionOpen")->trigger();
    QVERIFY(driver.isDone());
}

// The result holds for the camera as it stands, so a pixel kept by a test is good until the view
// changes. For example, (50, 45, 60) is projected as (0.390625, 0.3515625, 0.46875).
QPoint PlaceWindowTest::pixelOf(const Vertex<float>& p) const
{
    // The viewer draws 128 model units to one of its own.
    const qglviewer::Vec at = viewer()->camera()->projectedCoordinatesOf(qglviewer::Vec(p.x / 128.0, p.y / 128.0, p.z / 128.0));
    return QPoint(qRound(at.x), qRound(at.y));
}

// Sends the move straight to the viewer without touching the real mouse pointer. No button is
// down, so it is a hover and not a drag, and it has been handled when the function returns.
void PlaceWindowTest::hover(const QPoint& pixel)
{
    QMouseEvent move(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer(), &move);
}

void PlaceWindowTest::placementsThroughTheModelMenuUndoAndRedo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<Placing>("place");
    // Quarter turns carry the direction as their sign: -1 is 90 degrees back and 2 is the half
    // turn.
    const struct {
        const char* action;
        MeshAxis axis;
        int quarterTurns;
    } turns[] = {
        {"actionTurnXPlus90", MeshAxisX, 1}, {"actionTurnXMinus90", MeshAxisX, -1}, {"actionTurnX180", MeshAxisX, 2},
        {"actionTurnYPlus90", MeshAxisY, 1}, {"actionTurnYMinus90", MeshAxisY, -1}, {"actionTurnY180", MeshAxisY, 2},
        {"actionTurnZPlus90", MeshAxisZ, 1}, {"actionTurnZMinus90", MeshAxisZ, -1}, {"actionTurnZ180", MeshAxisZ, 2},
    };
    for (const auto& turn : turns) {
        // The lambda runs long after this function has returned, when the table row is tested, so
        // it captures copies and not a reference into the local array.
        const MeshAxis axis = turn.axis;
        const int quarterTurns = turn.quarterTurns;
        QTest::newRow(turn.action) << QString::fromLatin1(turn.action) << QStringLiteral("Undo Turn")
                                   << Placing(
                                          [axis, quarterTurns](const KXM& m) { return turned(m, axis, quarterTurns); });
    }
    QTest::newRow("z up") << QStringLiteral("actionZUpToYUp") << QStringLiteral("Undo Z Up to Y Up")
                          << Placing(zUpToYUp);
    // Both centring rows expect the same undo text; they differ in the flag that tells whether the
    // height is centred as well.
    QTest::newRow("centre") << QStringLiteral("actionCentre") << QStringLiteral("Undo Centre")
                            << Placing([](const KXM& m) { return centred(m, false); });
    QTest::newRow("centre in height") << QStringLiteral("actionCentreInHeight") << QStringLiteral("Undo Centre")
                                      << Placing([](const KXM& m) { return centred(m, true); });
    QTest::newRow("floor") << QStringLiteral("actionDropOntoFloor") << QStringLiteral("Undo Drop onto Floor")
                           << Placing(floored);
}

void PlaceWindowTest::placementsThroughTheModelMenuUndoAndRedo()
{
    QFETCH(QString, command);
    QFETCH(QString, undoText);
    QFETCH(Placing, place);
    // Searched below the Place menu, so an action of that name elsewhere would not do. Being a
    // child object does not yet make it an entry, which is why the menu's list of actions is
    // checked further down.
    auto* entry = m_window->findChild<QMenu*>(QStringLiteral("menuPlace"))->findChild<QAction*>(command);
    QVERIFY(entry);
    // Without a model there is nothing to place.
    QVERIFY(!entry->isEnabled());
    openModel(makeBox());
    const std::string before = shownModel();
    const std::string placed = writeKxm(place(m_opened));
    // Were the expected result equal to the start, a command that does nothing would pass. The
    // off-centre box makes each row change something.
    QVERIFY(placed != before);

    QVERIFY(entry->isEnabled());
    QVERIFY(m_window->findChild<QMenu*>(QStringLiteral("menuPlace"))->actions().contains(entry));
    entry->trigger();
    QCOMPARE(shownModel(), placed);
    QVERIFY(m_window->isModelModified());
    // The menu text may hold an ampersand for the keyboard shortcut, which is taken out before
    // comparing.
    QCOMPARE(withoutMnemonic(action("actionUndo")->text()), undoText);

    action("actionUndo")->trigger();
    QCOMPARE(shownModel(), before);
    // Undoing the single edit leads back to the state of the opened file, so the window must no
    // longer count the model as modified.
    QVERIFY(!m_window->isModelModified());
    action("actionRedo")->trigger();
    QCOMPARE(shownModel(), placed);
}

void PlaceWindowTest::moveTakesTheTypedNumbersFromDialogAndDock()
{
    openModel(makeBox());
    ModalDriver driver;
    // Runs while trigger() waits for the dialog. One field is typed key by key, to show that it
    // takes a minus sign and decimals; the others are set directly.
    driver.expect<QDialog>([](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("offsetDialog"));
        auto* x = child<QDoubleSpinBox>(*dialog, "moveX");
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("-10.5"));
        child<QDoubleSpinBox>(*dialog, "moveY")->setValue(-5.0);
        child<QDoubleSpinBox>(*dialog, "moveZ")->setValue(0.25);
        dialog->accept();
    });
    action("actionMove")->trigger();
    QVERIFY(driver.isDone());
    // The low corner goes from (10, 5, 20) to (-0.5, 0, 20.25).
    const KXM movedOnce = translated(m_opened, {-10.5f, -5.0f, 0.25f});
    QCOMPARE(shownModel(), writeKxm(movedOnce));
    QCOMPARE(withoutMnemonic(action("actionUndo")->text()), QStringLiteral("Undo Move"));

    // A cancelled dialog moves nothing.
    ModalDriver cancelling;
    cancelling.expect<QDialog>(rejectDialog<QDialog>());
    action("actionMove")->trigger();
    QVERIFY(cancelling.isDone());
    QCOMPARE(shownModel(), writeKxm(movedOnce));

    // Just y is set, and the expected move has 0 for x and z: the numbers typed into the dialog
    // must not turn up in the dock.
    child<QDoubleSpinBox>(*dock(), "moveY")->setValue(100.0);
    child<QPushButton>(*dock(), "pbMove")->click();
    QCOMPARE(shownModel(), writeKxm(translated(movedOnce, {0.0f, 100.0f, 0.0f})));
    // Two undos for the two moves that went through. A step left by the cancelled dialog would
    // make the model stop short of the opened one.
    action("actionUndo")->trigger();
    action("actionUndo")->trigger();
    QCOMPARE(shownModel(), writeKxm(m_opened));
}

void PlaceWindowTest::dockButtonsRunTheMenuCommands()
{
    openModel(makeBox());
    QWidget* page = child<QWidget>(*dock(), "pagePlace");
    QToolButton* floor = nullptr;
    QStringList texts;
    // The button is recognised by the action it shares with the menu and not by its text. The
    // texts are collected for the check below, which prints them if it fails.
    for (auto* button : page->findChildren<QToolButton*>()) {
        texts << button->text();
        if (button->defaultAction() == action("actionDropOntoFloor"))
            floor = button;
    }
    // The turns show short texts: the dock is narrow.
    QVERIFY2(texts.contains(QStringLiteral("X +90\u00b0")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(floor);
    floor->click();
    QCOMPARE(shownModel(), writeKxm(floored(m_opened)));
}

void PlaceWindowTest::turnOfRotatingKeyframesIsRefusedWithTheReason()
{
    // Its first level's keyframes turn about y.
    openFile(QStringLiteral(ORVA_TEST_DATA_DIR "/pie/animobject_levels.pie"));
    // A copy, so it stays the reference while the commands run. The file was opened with
    // openFile(), so m_opened does not hold this model.
    const KXM opened = m_window->editedModel().model();
    // Z up to Y up turns the model as well, so it must be refused with the same reason.
    for (const char* command : {"actionTurnYPlus90", "actionZUpToYUp"}) {
        QString text;
        ModalDriver driver;
        // The handler just takes the text along. The checks come after trigger(), where a failure
        // ends the test and not merely the lambda.
        driver.expect<QMessageBox>([&text](QMessageBox* box) {
            text = box->text();
            box->accept();
        });
        action(command)->trigger();
        QVERIFY(driver.isDone());
        // The start and the end are fixed; what the message says between them is left open.
        QVERIFY2(text.startsWith(QStringLiteral("The model cannot be turned: the ANIMOBJECT keyframes of mesh 1 "))
                     && text.endsWith(QStringLiteral("rotate, and a turn of the model would not turn their rotations.")),
                 qPrintable(text));
        QCOMPARE(m_window->findChild<StatusMessages*>()->text(), text);
        QCOMPARE(shownModel(), writeKxm(opened));
        // A refused command must not leave an undo step behind.
        QVERIFY(!action("actionUndo")->isEnabled());
    }
    // Moves leave the keyframes as they are, so they stay allowed.
    action("actionCentre")->trigger();
    QCOMPARE(shownModel(), writeKxm(centred(opened, false)));
}

void PlaceWindowTest::statusBarShowsSizeAndBoundsAfterEveryEdit()
{
    QCOMPARE(sizeText(), QString());
    openModel(makeBox());
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 40  Bounds: 10, 5, 20 to 50, 45, 60"));
    action("actionTurnZPlus90")->trigger();
    // The turn takes (x, y) to (-y, x): y from 5 to 45 becomes x from -45 to -5, and x from 10 to
    // 50 becomes y from 10 to 50. z stays.
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 40  Bounds: -45, 10, 20 to -5, 50, 60"));
    action("actionCentreInHeight")->trigger();
    // Each axis is centred on 0, the height included: the 40 units of each side run from -20 to
    // 20.
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 40  Bounds: -20, -20, -20 to 20, 20, 20"));
    action("actionUndo")->trigger();
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 40  Bounds: -45, 10, 20 to -5, 50, 60"));

    // The size shown is that of the scale preview, before it is applied.
    dock()->show();
    auto* axis = child<QComboBox>(*dock(), "comboBox");
    axis->setCurrentIndex(2);
    child<QDoubleSpinBox>(*dock(), "doubleSpinBox")->setValue(0.5);
    // Scaling works from the origin and not from the middle of the box: y from 10 to 50 becomes 5
    // to 25, so the lower bound moves too.
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 20 \u00d7 40  Bounds: -45, 5, 20 to -5, 25, 60"));
    // A placement places the model as shown.
    action("actionDropOntoFloor")->trigger();
    // The box drops by 5, from the previewed 5 to 25 down to 0 to 20. The preview has become part
    // of the model, so the spin box must be back at 1, or the factor would count twice.
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 20 \u00d7 40  Bounds: -45, 0, 20 to -5, 20, 60"));
    QCOMPARE(child<QDoubleSpinBox>(*dock(), "doubleSpinBox")->value(), 1.0);

    // The size keeps its room while a message shows, and a long message leaves the window as wide as it was.
    auto* size = child<QLabel>(*m_window, "modelSize");
    // Gives the event loop time to finish pending layout work before the geometry is noted; the
    // second wait does the same after the message.
    QTest::qWait(50);
    const int windowWidth = m_window->width();
    const QRect sizePlace = size->geometry();
    // 2000 digits are far wider than the 900 pixels of the window, so the text has to be cut
    // somewhere.
    m_window->findChild<StatusMessages*>()->showAboutModel(QStringLiteral("Took the game data of tank.pie: TYPE ")
                                                           + QString(2000, QLatin1Char('1')));
    QTest::qWait(50);
    QVERIFY(size->isVisible());
    QCOMPARE(size->geometry(), sizePlace);
    QCOMPARE(m_window->width(), windowWidth);

    // trigger() does nothing on a disabled action, so the action is enabled by hand first.
    action("actionClose")->setEnabled(true);
    ModalDriver discarding;
    // The edits are unsaved, so closing asks first; Discard lets it go on.
    discarding.expect<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    action("actionClose")->trigger();
    QVERIFY(discarding.isDone());
    QCOMPARE(sizeText(), QString());
}

void PlaceWindowTest::measureGivesTheDistanceBetweenTwoClickedVertices()
{
    openModel(makeBox());
    // Draws a frame now, so that the view of the opened model is settled before points are
    // projected and clicked.
    viewer()->grabFramebuffer();
    // The top face shows from the start view: its corners (10, 45, 20) and (50, 45, 60) lie
    // across its diagonal.
    const QPoint from = pixelOf({10, 45, 20});
    const QPoint to = pixelOf({50, 45, 60});
    // Without Measure a click only turns the camera.
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, from);
    QVERIFY(!m_window->findChild<StatusMessages*>()->text().startsWith(QStringLiteral("Measuring")));

    // Help tells the key and the clicks.
    const QString help = viewer()->helpString();
    QVERIFY(help.contains(QStringLiteral("<td><b>M</b></td><td>View \u25b8 Measure</td>")));
    QVERIFY(help.contains(QStringLiteral("Pick an end of the distance to measure")));
    action("actionMeasure")->trigger();
    QVERIFY(measureTool()->isMeasuring());
    // A few pixels off still snaps to the vertex.
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, from + QPoint(3, -2));
    // The message names the corner's exact coordinates although the click was about 3.6 pixels
    // away (3 across, 2 up), so the end is the vertex itself and not the place clicked.
    QCOMPARE(m_window->findChild<StatusMessages*>()->text(),
             QStringLiteral("Measuring from vertex 3: 10, 45, 20; click the other end"));
    QTest::mouseClick(viewer(), Qt::LeftButton, Qt::NoModifier, to);
    // The ends differ by 40 in x, 0 in y and 40 in z: 1600 + 1600 = 3200, whose root shows as
    // 56.5685 with six digits.
    QCOMPARE(m_window->findChild<StatusMessages*>()->text(),
             QStringLiteral("Distance: %1 from 10, 45, 20 to 50, 45, 60").arg(QString::number(std::sqrt(3200.0), 'g', 6)));

    // The line between the ends is drawn over the model, halfway along it.
    const QImage frame = viewer()->grabFramebuffer();
    // A straight line stays straight when projected, so the middle between the two pixels lies on
    // the drawn line, even if it is not the picture of the middle in space.
    const QPoint middle = (from + to) / 2;
    bool lineDrawn = false;
    // Rounding can put the line slightly beside the computed pixel, so a square of 5 by 5 pixels
    // is searched until one clearly red pixel turns up.
    for (int dy = -2; dy <= 2 && !lineDrawn; ++dy)
        for (int dx = -2; dx <= 2 && !lineDrawn; ++dx) {
            const QRgb pixel = frame.pixel(middle + QPoint(dx, dy));
            lineDrawn = qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
        }
    QVERIFY(lineDrawn);
}

void PlaceWindowTest::pointUnderTheMouseIsAShownVertexOrConnector()
{
    openModel(makeBox());
    viewer()->grabFramebuffer();
    hover(pixelOf({50, 45, 20}) + QPoint(-2, 2));
    // Checked before the point is dereferenced below; an empty result ends the test here.
    QVERIFY(measureTool()->hoveredPoint());
    QCOMPARE(measureTool()->hoveredPoint()->index, 2);
    QCOMPARE(measureTool()->describe(*measureTool()->hoveredPoint()), QStringLiteral("vertex 2: 50, 45, 20"));

    // The corner farthest from the camera lies behind the box: what is under the mouse there
    // is the face in front of it, with no vertex near.
    const qglviewer::Vec eye = viewer()->camera()->position() * 128.0;
    // The eye was multiplied by 128 to bring it into model units, so its distances to the corners
    // are measured on one scale. The farthest corner is searched for instead of written down, so
    // the test does not depend on the start view.
    int farthest = 0;
    double farthestDistance = 0.0;
    const auto& corners = m_opened.getMesh(0).getVertices();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double d = (qglviewer::Vec(corners[i].x, corners[i].y, corners[i].z) - eye).norm();
        if (d > farthestDistance) {
            farthestDistance = d;
            farthest = static_cast<int>(i);
        }
    }
    const QPoint hidden = pixelOf(corners[static_cast<std::size_t>(farthest)]);
    const std::optional<ShownPoint> underHidden = measureTool()->pointAt(hidden);
    // Another corner may happen to be drawn near that pixel, so a different vertex is accepted as
    // well as none.
    QVERIFY(!underHidden || underHidden->index != farthest);

    // The connector inside the top face's middle is picked only while connectors are drawn.
    const QPoint connector = pixelOf({30, 45, 40});
    QVERIFY(!measureTool()->pointAt(connector));
    action("actionConnectors")->trigger();
    // Draws a frame with the connectors in it before the mouse moves there.
    viewer()->grabFramebuffer();
    hover(connector);
    QVERIFY(measureTool()->hoveredPoint());
    QVERIFY(measureTool()->hoveredPoint()->isConnector);
    QCOMPARE(measureTool()->describe(*measureTool()->hoveredPoint()), QStringLiteral("connector 0: 30, 45, 40"));

    // Away from the model nothing is under the mouse.
    hover(QPoint(2, 2));
    // The connector was under the mouse a moment ago, so this also shows that the old point is
    // dropped.
    QVERIFY(!measureTool()->hoveredPoint());
}

void PlaceWindowTest::hiddenLevelsAreNeitherMeasuredNorPicked()
{
    KXM twoLevels = makeBox();
    // The same box 100 lower in z: 20 to 60 becomes -80 to -40. Both levels together reach from
    // -80 to 60, hence the 140 in the size.
    twoLevels.addMesh(translated(makeBox(), {0.0f, 0.0f, -100.0f}).getMesh(0));
    openModel(twoLevels);
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 140  Bounds: 10, 5, -80 to 50, 45, 60"));
    viewer()->grabFramebuffer();
    // Taken once and used again after the level is hidden, which works because the camera does not
    // move in between.
    const QPoint secondLevelCorner = pixelOf({10, 45, -80});
    QVERIFY(measureTool()->pointAt(secondLevelCorner));
    QCOMPARE(measureTool()->pointAt(secondLevelCorner)->mesh, 1);

    // Items count from 0, so this is the second level. Size and bounds shrink to those of the
    // first one.
    child<QListWidget>(*m_window, "levelList")->item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(sizeText(), QStringLiteral("Size: 40 \u00d7 40 \u00d7 40  Bounds: 10, 5, 20 to 50, 45, 60"));
    viewer()->grabFramebuffer();
    const std::optional<ShownPoint> hidden = measureTool()->pointAt(secondLevelCorner);
    // A point of the first level may lie near that pixel, so it is accepted; a point of the hidden
    // level is not.
    QVERIFY(!hidden || hidden->mesh == 0);
}

// Written out instead of QTEST_MAIN, because the default format is set before the application
// object is made, and the macro leaves no room for that.
int main(int argc, char* argv[])
{
    setCompatibilityDefaultFormat();
    QApplication application(argc, argv);
    PlaceWindowTest test;
    // The exit code is the result of qExec(), which is not 0 when tests fail, so the calling test
    // runner notices.
    return QTest::qExec(&test, argc, argv);
}
#include "placewindow_test.moc"
