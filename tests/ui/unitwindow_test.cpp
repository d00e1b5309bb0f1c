// A unit in the window, as a modder builds one: a unit file opened (its model, then its parts,
// what is missing named), saved again with File > Save Unit, and found in the recent files.
#include "mainwindow.h"
#include "modaldriver.h"
#include "modelbuilders.h"
#include "panels/transformdock.h"
#include "qtglview.h"
#include "statusmessages.h"
#include "tempdir.h"
#include "texturedialog.h"
#include "windowtesting.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

QString writeModel(const TempDir& dir, const std::string& name, const KXM& model)
{
    return QString::fromStdString(dir.write(name, writeKxm(model)));
}

// A triangle whose mesh carries one connector at x.
KXM withConnector(const std::string& name, float x)
{
    Mesh mesh = makeTriangle(name);
    mesh.addConnector({x, 0.0f, 0.0f});
    KXM model;
    model.addMesh(mesh);
    return model;
}

} // namespace

class UnitWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        useOwnSettings(m_settingsDir);
    }

    void init()
    {
        QVERIFY(openFreshWindow(m_dir, m_window, {900, 700}));
    }

    void cleanup()
    {
        m_window.reset();
        m_dir.reset();
    }

    void openedUnitShowsItsPartsNamesTheMissingAndSavesAgain()
    {
        QVERIFY(!action("actionSaveUnit")->isEnabled());
        writeModel(*m_dir, "body.kxm", withConnector("body", 64.0f));
        writeModel(*m_dir, "turret.kxm", withConnector("turret", 20.0f));
        writeModel(*m_dir, "gun.kxm", withConnector("gun", 0.0f));
        QDir(QString::fromStdString(m_dir->path().string())).mkpath(QStringLiteral("units"));
        const QString unitPath = QString::fromStdString(m_dir->write("units/tank.orvaunit", R"({"model": "../body.kxm",
            "tags": ["scout"], "parts": [
            {"file": "../turret.kxm", "level": 1, "connector": 0, "parts": [
                {"file": "../gun.kxm", "level": 1, "connector": 0, "paint": "green"}]},
            {"file": "../track-left.kxm", "origin": true}]})"));

        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        QString incomplete;
        driver.expect<QMessageBox>([&incomplete](QMessageBox* box) {
            incomplete = box->text();
            box->accept();
        });
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());

        QVERIFY2(incomplete.contains(QStringLiteral("../track-left.kxm is missing")), qPrintable(incomplete));
        QVERIFY(m_window->windowTitle().contains(QStringLiteral("body")));
        QVERIFY(!m_window->isModelModified());
        const QList<QTreeWidgetItem*> shown = attachmentParts(*m_window);
        QCOMPARE(shown.size(), 2);
        // The gun sits on the turret's connector, below the turret.
        QCOMPARE(attachmentRow(shown.at(1)), QStringLiteral("Level 1, connector 0: gun.kxm"));
        QCOMPARE(shown.at(1)->parent()->parent(), shown.at(0));
        const QStringList recent = QSettings().value(QStringLiteral("recentFiles")).toStringList();
        QCOMPARE(recent.value(0), QFileInfo(unitPath).absoluteFilePath());
        QCOMPARE(recent.value(1), QString::fromStdString(m_dir->file("body.kxm")));
        QVERIFY(action("actionSaveUnit")->isEnabled());

        const QString savedPath = QString::fromStdString(m_dir->file("tank2.orvaunit"));
        driver.expect<QFileDialog>(typePath(savedPath));
        action("actionSaveUnit")->trigger();
        QVERIFY(driver.isDone());
        QFile saved(savedPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(saved.readAll()).object();
        QCOMPARE(root.value("model").toString(), QStringLiteral("body.kxm"));
        QCOMPARE(root.value("tags").toArray().at(0).toString(), QStringLiteral("scout"));
        const QJsonArray parts = root.value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).toObject().value("file").toString(), QStringLiteral("turret.kxm"));
        const QJsonObject gun = parts.at(0).toObject().value("parts").toArray().at(0).toObject();
        QCOMPARE(gun.value("file").toString(), QStringLiteral("gun.kxm"));
        QCOMPARE(gun.value("paint").toString(), QStringLiteral("green"));
        QCOMPARE(QSettings().value(QStringLiteral("recentFiles")).toStringList().value(0), savedPath);
    }

    // Connector 0 of the body removed in the Connectors panel: the turret on connector 1 stays
    // on that connector, number 0 now, in the tree and in the unit saved then; the gun on the
    // removed connector is not placed and named, and no unit is saved while it lacks a mount.
    // Undo puts both back.
    void partsFollowTheConnectorPanelsRemoval()
    {
        KXM body = withConnector("body", 10.0f);
        body.getMesh(0).addConnector({64.0f, 0.0f, 0.0f});
        writeModel(*m_dir, "body.kxm", body);
        writeModel(*m_dir, "turret.kxm", withConnector("turret", 20.0f));
        writeModel(*m_dir, "gun.kxm", withConnector("gun", 0.0f));
        const QString unitPath = QString::fromStdString(m_dir->write("tank.orvaunit", R"({"model": "body.kxm",
            "parts": [{"file": "turret.kxm", "level": 1, "connector": 1},
                      {"file": "gun.kxm", "level": 1, "connector": 0}]})"));
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(attachmentTexts(), QStringList({"Level 1, connector 0: gun.kxm", "Level 1, connector 1: turret.kxm"}));

        auto* connectors = m_window->findChild<QDockWidget*>(QStringLiteral("connectorPanel"));
        connectors->toggleViewAction()->trigger();
        QCoreApplication::processEvents();
        auto* table = m_window->findChild<QTableWidget*>(QStringLiteral("connectorTable"));
        table->selectRow(0);
        QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("pbDeleteConnector")), Qt::LeftButton);
        QCOMPARE(m_window->editedModel().getMesh(0).getConnectors().at(0).x, 64.0f);
        QCOMPARE(attachmentTexts(), QStringList({"Level 1, connector 0: turret.kxm",
                                                 "Level 1, removed connector: gun.kxm\nNot placed: its connector was removed"}));
        QCOMPARE(m_window->findChild<StatusMessages*>()->text(),
                 QStringLiteral("gun.kxm is not placed: its connector was removed"));

        // No file of the folder starts as its name does: the dialog's completer stays away.
        const QString savedPath = QString::fromStdString(m_dir->file("saved.orvaunit"));
        QString refusal;
        driver.expect<QMessageBox>([&refusal](QMessageBox* box) {
            refusal = box->text();
            box->accept();
        });
        action("actionSaveUnit")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(refusal, QStringLiteral("Could not save the unit: the connector of gun.kxm was removed: give it "
                                         "another mount or remove it"));
        QVERIFY(!QFileInfo::exists(savedPath));

        // The mount list shows where the gun was, and has no removed connector to move to.
        selectPart(QStringLiteral("gun.kxm"));
        auto* mounts = m_window->findChild<QComboBox*>(QStringLiteral("attachmentMount"));
        QCOMPARE(mounts->currentText(), QStringLiteral("Level 1, removed connector"));
        QCOMPARE(mounts->count(), 3);
        QCOMPARE(mounts->itemText(1), QStringLiteral("Level 1, connector 0"));
        mounts->activated(mounts->currentIndex());
        QVERIFY(attachmentTexts().contains(QStringLiteral("Level 1, removed connector: gun.kxm\nNot placed: its connector was removed")));

        // Gone, the gun leaves a unit that names the turret's connector by its new number.
        selectPart(QStringLiteral("gun.kxm"));
        QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("pbRemoveAttachment")), Qt::LeftButton);
        driver.expect<QFileDialog>(typePath(savedPath));
        action("actionSaveUnit")->trigger();
        QVERIFY(driver.isDone());
        QFile saved(savedPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonArray parts = QJsonDocument::fromJson(saved.readAll()).object().value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).toObject().value("file").toString(), QStringLiteral("turret.kxm"));
        QCOMPARE(parts.at(0).toObject().value("level").toInt(), 1);
        QCOMPARE(parts.at(0).toObject().value("connector").toInt(), 0);

        action("actionUndo")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(attachmentTexts(), QStringList({"Level 1, connector 1: turret.kxm"}));
    }

    // A level removed in the transform dock takes the numbers of the levels behind it down
    // by one, and the parts on their connectors follow, through undo and redo as well; the
    // part on the removed level's connector is not placed.
    void partsFollowARemovedMesh()
    {
        KXM body = withConnector("hull", 10.0f);
        body.addMesh(withConnector("deck", 64.0f).getMesh(0));
        writeModel(*m_dir, "body.kxm", body);
        writeModel(*m_dir, "turret.kxm", withConnector("turret", 20.0f));
        const QString unitPath = QString::fromStdString(m_dir->write("tank.orvaunit", R"({"model": "body.kxm",
            "parts": [{"file": "turret.kxm", "level": 2, "connector": 0},
                      {"file": "turret.kxm", "level": 1, "connector": 0, "parts": [
                          {"file": "turret.kxm", "level": 1, "connector": 0}]}]})"));
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());
        const QStringList opened({"Level 1, connector 0: turret.kxm", "Level 1, connector 0: turret.kxm",
                                  "Level 2, connector 0: turret.kxm"});
        QCOMPARE(attachmentTexts(), opened);

        auto* dock = m_window->findChild<TransformDock*>();
        emit dock->removeMeshIdx(0);
        QCoreApplication::processEvents();
        QCOMPARE(m_window->editedModel().getMesh(0).getConnectors().at(0).x, 64.0f);
        // The part on the removed level's turret keeps its own mount, below a part not placed.
        const QStringList removed({"Level 1, connector 0: turret.kxm",
                                   "Level 1, removed connector: turret.kxm\nNot placed: its connector was removed",
                                   "Level 1, connector 0: turret.kxm\nNot placed: the part it sits on is not placed"});
        QCOMPARE(attachmentTexts(), removed);

        QCOMPARE(m_window->findChild<StatusMessages*>()->text(),
                 QStringLiteral("turret.kxm is not placed: its connector was removed"));

        action("actionUndo")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(attachmentTexts(), opened);
        QCOMPARE(m_window->findChild<StatusMessages*>()->text(), QStringLiteral("Back on its connector: turret.kxm"));
        action("actionRedo")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(attachmentTexts(), removed);
    }

    // Opened, a unit is framed whole, as orva-render frames it: a red barrel on the body's
    // connector reaching four body widths beyond it shows red at its far end, inside the view.
    // Framed by the body alone, that end lies beyond the view's right border.
    void openedUnitIsFramedWithItsParts()
    {
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(QString::fromStdString(m_dir->file("red.png"))));
        KXM body;
        body.addMesh(makeMesh("hull", {{-128, 0, -128}, {128, 0, -128}, {128, 0, 128}, {-128, 0, 128}}, {{0, 3, 2}, {0, 2, 1}}));
        body.getMesh(0).addConnector({128.0f, 0.0f, 0.0f});
        writeModel(*m_dir, "body.kxm", body);
        KXM barrel;
        barrel.addMesh(makeMesh("barrel", {{0, 4, -32}, {1024, 4, -32}, {1024, 4, 32}, {0, 4, 32}}, {{0, 3, 2}, {0, 2, 1}}));
        barrel.setTexture(TexDiffuse, "red.png");
        writeModel(*m_dir, "barrel.kxm", barrel);
        const QString unitPath = QString::fromStdString(m_dir->write("gun.orvaunit", R"({"model": "body.kxm",
            "parts": [{"file": "barrel.kxm", "level": 1, "connector": 0}]})"));
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());

        auto* viewer = m_window->findChild<QtGLView*>(QStringLiteral("centralWidget"));
        const QImage frame = viewer->grabFramebuffer();
        // Near the barrel's far end (x 1152 in model units, 128 of them to a view unit).
        const qglviewer::Vec end = viewer->camera()->projectedCoordinatesOf(qglviewer::Vec(1100.0 / 128.0, 4.0 / 128.0, 0.0));
        const double scale = frame.width() / static_cast<double>(viewer->width());
        const QPoint at(qRound(end.x * scale), qRound(end.y * scale));
        QVERIFY2(frame.rect().adjusted(4, 4, -4, -4).contains(at), qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
        const QColor shown = frame.pixelColor(at);
        QVERIFY2(shown.red() > 100 && shown.red() > 2 * shown.green() && shown.red() > 2 * shown.blue(),
                 qPrintable(shown.name()));
    }

    // A unit that is not one is refused with its reason, and the window stays as it was.
    void badUnitIsRefusedWithTheReason()
    {
        const QString unitPath = QString::fromStdString(m_dir->write("bad.orvaunit", R"({"parts": []})"));
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        QString refusal;
        driver.expect<QMessageBox>([&refusal](QMessageBox* box) {
            refusal = box->text();
            box->accept();
        });
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(refusal, QStringLiteral("Could not read bad.orvaunit: the unit names no \"model\""));
        QVERIFY(!action("actionClose")->isEnabled());
        QVERIFY(!action("actionSaveUnit")->isEnabled());
    }

    // File > Export Unit writes what the view shows as one glTF: the turret below its mount on
    // the body's connector, the part the body has no mount for left out and named; opening the
    // export reads the body and says which parts it leaves.
    void exportedUnitHoldsItsPlacedPartsAndOpensAsItsModel()
    {
        QVERIFY(!action("actionExportUnit")->isEnabled());
        writeModel(*m_dir, "body.kxm", withConnector("body", 64.0f));
        writeModel(*m_dir, "turret.kxm", withConnector("turret", 20.0f));
        const QString unitPath = QString::fromStdString(m_dir->write("tank.orvaunit", R"({"model": "body.kxm",
            "parts": [{"file": "turret.kxm", "level": 1, "connector": 0},
                      {"file": "turret.kxm", "level": 2, "connector": 0}]})"));
        ModalDriver driver;
        driver.expect<QFileDialog>(typePath(unitPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        driver.expect<QMessageBox>(acceptDialog<QMessageBox>());
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());
        QVERIFY(action("actionExportUnit")->isEnabled());

        const QString exportPath = QString::fromStdString(m_dir->file("tank-view.gltf"));
        QString proposed;
        driver.expect<QFileDialog>([&proposed, exportPath](QFileDialog* dialog) {
            proposed = dialog->selectedFiles().value(0);
            typePath(exportPath)(dialog);
        });
        QString incomplete;
        driver.expect<QMessageBox>([&incomplete](QMessageBox* box) {
            incomplete = box->text();
            box->accept();
        });
        action("actionExportUnit")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("tank.glb"));
        QCOMPARE(incomplete, QStringLiteral("tank-view.gltf was exported without the parts the view does not show:\n"
                                            "turret.kxm: the model has no level 2"));
        QVERIFY2(m_window->statusBar()->currentMessage().startsWith(QStringLiteral("Exported unit tank-view.gltf with 1 part")),
                 qPrintable(m_window->statusBar()->currentMessage()));

        QFile exported(exportPath);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QJsonArray nodes = QJsonDocument::fromJson(exported.readAll()).object().value("nodes").toArray();
        QJsonObject mount;
        for (const QJsonValue& node : nodes) {
            if (node.toObject().value("name") == QStringLiteral("turret.kxm at level 1, connector 0"))
                mount = node.toObject();
        }
        QCOMPARE(mount.value("translation").toArray(), (QJsonArray{64, 0, 0}));
        const QJsonObject turretRoot = nodes.at(mount.value("children").toArray().at(0).toInt()).toObject();
        QCOMPARE(turretRoot.value("name").toString(), QStringLiteral("PIE model"));

        driver.expect<QFileDialog>(typePath(exportPath));
        driver.expect<TextureDialog>(acceptDialog<TextureDialog>());
        action("actionOpen")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(m_window->editedModel().meshCount(), 1);
        // The bar cuts a long message; its tip holds the whole.
        QVERIFY2(m_window->statusBar()->toolTip().contains(QStringLiteral("its parts are left out: turret.kxm")),
                 qPrintable(m_window->statusBar()->toolTip()));

        // The export opened is a model of its own: the unit file is no longer its.
        driver.expect<QFileDialog>([&proposed](QFileDialog* dialog) {
            proposed = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        action("actionExportUnit")->trigger();
        QVERIFY(driver.isDone());
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("tank-view.glb"));
    }

private:
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QString::fromLatin1(name)); }

    // Each part of the Attachments tree as "its mount: its text", in the tree's order.
    QStringList attachmentTexts() const
    {
        QStringList texts;
        for (const QTreeWidgetItem* part : attachmentParts(*m_window))
            texts << attachmentRow(part);
        return texts;
    }

    void selectPart(const QString& name)
    {
        for (QTreeWidgetItem* part : attachmentParts(*m_window))
            if (part->text(0).startsWith(name))
                part->treeWidget()->setCurrentItem(part);
    }

    std::unique_ptr<TempDir> m_settingsDir;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(UnitWindowTest)
#include "unitwindow_test.moc"
