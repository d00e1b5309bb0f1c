// Models drawn on the connectors of the edited model, read back as pixels.
#include "gltestmain.h"
#include "viewerfixture.h"

#include "attachments.h"
#include "edits/connectoredits.h"
#include "modelbuilders.h"
#include "qkxm.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "unitassembly.h"
#include "zipmaker.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace {

constexpr int kViewSize = 200;
constexpr float kUnitsPerView = ModelDrawing::kModelUnitsPerViewUnit;

// A square of the model's units around the origin, facing +z, with one texture-coordinate set
// per u given (v = 0.5 in each).
Mesh plate(const std::string& name, float half, std::initializer_list<float> us)
{
    Mesh mesh;
    mesh.setName(name);
    for (const Vertex<float>& v : {Vertex<float>{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}})
        mesh.addVertex(v);
    mesh.addTriangle({0, 1, 2});
    mesh.addTriangle({0, 2, 3});
    for (const float u : us)
        mesh.addTextureArray(Mesh::TextureArray(4, UV<float>{u, 0.5f}));
    mesh.updateBounds();
    return mesh;
}

bool isRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

bool isBlue(const QColor& c)
{
    return c.blue() > 150 && c.red() < 80 && c.green() < 80;
}

} // namespace

class AttachmentsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_viewer = makeShownViewer(kViewSize, kViewSize);
        QVERIFY(m_viewer);
        lookOnlyAtDrawables(*m_viewer, qglviewer::Vec(0.0, 0.0, 3.0), qglviewer::Vec(0.0, 0.0, 0.0));
        m_host = std::make_unique<QKXM>();
        m_attachments = std::make_unique<Attachments>(m_host->drawing());
        m_viewer->addToRenderList(m_host.get());
        m_viewer->addToRenderList(m_attachments.get());

        // Red on the left half of the page, blue on the right.
        QImage halves(2, 1, QImage::Format_RGBA8888);
        halves.setPixelColor(0, 0, Qt::red);
        halves.setPixelColor(1, 0, Qt::blue);
        m_page = QString::fromStdString(m_files.file("halves.png"));
        QVERIFY(halves.save(m_page));

        // The body: a small grey plate far down on the left, its second level's connector 1 on
        // the right of the view, level 1's connector 0 somewhere else.
        Mesh body = plate("body", 8.0f, {0.5f});
        m_host->addMesh(body);
        Mesh deck = makeTriangle("deck", -300.0f, -300.0f);
        deck.addConnector({-64.0f, -64.0f, 0.0f});
        deck.addConnector({kRight, kUp, 0.0f});
        m_host->addMesh(deck);
    }

    void cleanup()
    {
        if (m_viewer)
            m_viewer->clearRenderList();
        m_attachments.reset();
        m_host.reset();
        m_viewer.reset();
    }

    // The attachment's origin is on the chosen connector, it is drawn with its own page, a
    // mirror of the body takes it across with the connector, and removing it leaves nothing.
    void anAttachmentSitsOnItsConnectorAndFollowsAMirror()
    {
        KXM turret;
        turret.addMesh(plate("turret", 12.0f, {0.25f}));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        QVERIFY(m_attachments->isMounted(0));

        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(-kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(0, 0))));

        m_host->mirror(3, -1);
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(-kRight, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(kRight, kUp))));

        // A hidden level takes its connectors, and what sits on them, out of the view.
        m_host->drawing().setLevelShown(1, false);
        QVERIFY(!m_attachments->isMounted(0));
        QVERIFY(!isRed(m_viewer->grabFramebuffer().pixelColor(at(-kRight, kUp))));
        m_host->drawing().setLevelShown(1, true);

        m_attachments->remove(0);
        QCOMPARE(m_attachments->count(), 0);
        QVERIFY(!isRed(m_viewer->grabFramebuffer().pixelColor(at(-kRight, kUp))));
    }

    // A connector that the body no longer has (its level removed) draws nothing, without
    // touching the arrays of a mesh that is not there.
    void anAttachmentWithoutItsConnectorIsNotDrawn()
    {
        KXM turret;
        turret.addMesh(plate("turret", 12.0f, {0.25f}));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 2}, {{TexDiffuse, m_page}});
        QVERIFY(!m_attachments->isMounted(0));
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        m_host->removeMesh(1);
        QVERIFY(!m_attachments->isMounted(1));
        const QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(!isRed(frame.pixelColor(at(kRight, kUp))));
    }

    // The attachment's texture animation runs on the body's clock, though the body itself
    // does not animate.
    void anAttachmentPlaysOnTheBodysClock()
    {
        KXM turret;
        Mesh flashing = plate("turret", 12.0f, {0.25f, 0.75f});
        flashing.gameData().triangleAnimations.assign(2, TextureAnimation{2, 1, 0.5f, 1.0f});
        turret.addMesh(flashing);
        m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        QVERIFY(!m_host->isAnimated());
        QVERIFY(m_attachments->isAnimated());

        const auto colourAt = [this](long long elapsedMs) {
            m_host->drawing().setElapsedMs(elapsedMs);
            return m_viewer->grabFramebuffer().pixelColor(at(kRight, kUp));
        };
        QVERIFY(isRed(colourAt(0)));
        QVERIFY(isBlue(colourAt(1000)));
        QVERIFY(isRed(colourAt(2000)));
    }

    // Tracks at the body's origin, a turret on the deck's connector and a gun on the turret's
    // connector: each where its carrier puts it. Removing the turret takes the gun with it.
    void partsSitAtTheOriginAndOnAPartsConnector()
    {
        KXM track;
        track.addMesh(plate("track", 12.0f, {0.75f}));
        const KXM turret = blueTurret();
        const KXM gun = redGun();

        const int trackIndex = m_attachments->add(track, QStringLiteral("track.pie"), {0, 0, true}, {{TexDiffuse, m_page}});
        const int turretIndex = m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        const int gunIndex =
            m_attachments->add(gun, QStringLiteral("gun.pie"), {0, 0, false, turretIndex}, {{TexDiffuse, m_page}});
        QCOMPARE(trackIndex, 0);
        const std::optional<Vertex<float>> gunAt = m_attachments->placement(gunIndex);
        QVERIFY(gunAt);
        QCOMPARE(gunAt->x, kRight + kGunOut);
        QCOMPARE(gunAt->y, kUp);

        QImage frame = m_viewer->grabFramebuffer();
        // The body's grey plate covers 8 units around the origin, the track 12.
        QVERIFY(isBlue(frame.pixelColor(at(10.0f, 10.0f))));
        QVERIFY(isBlue(frame.pixelColor(at(kRight, kUp))));
        QVERIFY(isRed(frame.pixelColor(at(kRight + kGunOut, kUp))));

        // The body mirrored moves the turret, and the gun rides along on the turret.
        m_host->mirror(3, -1);
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(-kRight + kGunOut, kUp))));
        QVERIFY(!isRed(frame.pixelColor(at(kRight + kGunOut, kUp))));

        // The turret's mount moved to the origin brings the gun to the origin's side.
        m_attachments->setMount(turretIndex, {0, 0, true});
        QCOMPARE(m_attachments->mount(turretIndex).carrier, Attachments::kEditedModel);
        QVERIFY(isRed(m_viewer->grabFramebuffer().pixelColor(at(kGunOut, 0.0f))));

        m_attachments->remove(turretIndex);
        QCOMPARE(m_attachments->count(), 1);
        QCOMPARE(m_attachments->fileName(0), QStringLiteral("track.pie"));
        QVERIFY(!isRed(m_viewer->grabFramebuffer().pixelColor(at(kGunOut, 0.0f))));
    }

    // Closed, the model leaves no origin to draw at: its tracks are not placed, as parts on
    // its connectors are not, and the empty view shows none of them, nor what they carry.
    void partsAtTheOriginOfNoModelAreNotDrawn()
    {
        KXM track;
        Mesh trackMesh = plate("track", 12.0f, {0.75f});
        trackMesh.addConnector({kGunOut, 0.0f, 0.0f});
        track.addMesh(trackMesh);
        const int trackIndex = m_attachments->add(track, QStringLiteral("track.pie"), {0, 0, true}, {{TexDiffuse, m_page}});
        m_attachments->add(track, QStringLiteral("track.pie"), {0, 0, true, trackIndex}, {{TexDiffuse, m_page}});
        QVERIFY(isBlue(m_viewer->grabFramebuffer().pixelColor(at(10.0f, 10.0f))));

        m_host->clear();
        for (int part = 0; part < m_attachments->count(); ++part) {
            QVERIFY(!m_attachments->isMounted(part));
            QVERIFY(!m_attachments->whyNotPlaced(part).isEmpty());
        }
        QCOMPARE(m_attachments->whyNotPlaced(trackIndex), QStringLiteral("no model is open"));
        Vertex<float> min{};
        Vertex<float> max{};
        QVERIFY(!m_attachments->drawnBounds(min, max));
        QVERIFY(!isBlue(m_viewer->grabFramebuffer().pixelColor(at(10.0f, 10.0f))));
    }

    // Removing the deck's connector 0 leaves the turret on the connector it was on (now number
    // 0) and the gun, on the removed one, not placed; undoing the removal puts both back, and
    // only the undo of the removal brings the gun back. The turret's own mounts stay.
    void partsFollowTheConnectorEditsAndTheirUndo()
    {
        KXM turret;
        Mesh turretMesh = plate("turret", 12.0f, {0.25f});
        turretMesh.addConnector({kGunOut, 0.0f, 0.0f});
        turret.addMesh(turretMesh);
        KXM gun;
        gun.addMesh(plate("gun", 6.0f, {0.75f}));
        const int turretIndex = m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {{TexDiffuse, m_page}});
        const int gunIndex = m_attachments->add(gun, QStringLiteral("gun.pie"), {1, 0}, {{TexDiffuse, m_page}});
        const int sightIndex =
            m_attachments->add(gun, QStringLiteral("sight.pie"), {0, 0, false, turretIndex}, {{TexDiffuse, m_page}});
        std::vector<int> lost;
        std::vector<int> restored;
        connect(m_host.get(), &QKXM::renumbered, this, [&](const Renumbering& renumbering) {
            const Attachments::Followed followed = m_attachments->follow(renumbering);
            lost = followed.lost;
            restored = followed.restored;
        });
        const auto mountOf = [this](int part) {
            const Attachments::Mount at = m_attachments->mount(part);
            return QString::number(at.level) + QLatin1Char(':') + QString::number(at.connector);
        };
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(isBlue(frame.pixelColor(at(-64.0f, -64.0f))));
        QVERIFY(isRed(frame.pixelColor(at(kRight - 8.0f, kUp))));

        EditResult removal = m_host->applyEdit([](KXM& model) { return removeConnector(model, 1, 0); });
        QVERIFY(removal.isDone());
        QCOMPARE(lost, std::vector<int>{gunIndex});
        QCOMPARE(mountOf(turretIndex), QStringLiteral("1:0"));
        QCOMPARE(mountOf(sightIndex), QStringLiteral("0:0"));
        QVERIFY(m_attachments->isConnectorRemoved(gunIndex));
        QVERIFY(!m_attachments->isMounted(gunIndex));
        QCOMPARE(m_attachments->whyNotPlaced(gunIndex), QStringLiteral("its connector was removed"));
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(kRight - 8.0f, kUp))));
        QVERIFY(!isBlue(frame.pixelColor(at(-64.0f, -64.0f))));
        QVERIFY(isBlue(frame.pixelColor(at(kRight + kGunOut, kUp))));

        // A second removal, of the turret's connector, and its undo: the turret comes back,
        // the gun stays off until its own removal is undone.
        EditResult second = m_host->applyEdit([](KXM& model) { return removeConnector(model, 1, 0); });
        QCOMPARE(lost, std::vector<int>{turretIndex});
        QVERIFY(!m_attachments->isMounted(sightIndex));
        m_host->revertChange(second.change);
        QVERIFY(lost.empty());
        QCOMPARE(restored, std::vector<int>{turretIndex});
        QVERIFY(m_attachments->isMounted(turretIndex));
        QCOMPARE(mountOf(turretIndex), QStringLiteral("1:0"));
        QVERIFY(m_attachments->isConnectorRemoved(gunIndex));

        const ModelChange redo = m_host->revertChange(removal.change);
        QCOMPARE(restored, std::vector<int>{gunIndex});
        QCOMPARE(mountOf(turretIndex), QStringLiteral("1:1"));
        QCOMPARE(mountOf(gunIndex), QStringLiteral("1:0"));
        QVERIFY(m_attachments->isMounted(gunIndex));
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isBlue(frame.pixelColor(at(-64.0f, -64.0f))));
        QVERIFY(isRed(frame.pixelColor(at(kRight - 8.0f, kUp))));

        const ModelChange undoAgain = m_host->revertChange(redo);
        QCOMPARE(lost, std::vector<int>{gunIndex});
        QCOMPARE(mountOf(turretIndex), QStringLiteral("1:0"));

        // A part given another mount is the user's choice: an undo leaves it there.
        m_attachments->setMount(gunIndex, {0, 0, true});
        QVERIFY(m_attachments->isMounted(gunIndex));
        m_host->revertChange(undoAgain);
        QVERIFY(restored.empty());
        QVERIFY(m_attachments->mount(gunIndex).isAtOrigin);
        QCOMPARE(mountOf(turretIndex), QStringLiteral("1:1"));
    }

    // A mirror swaps where a left and a right connector are, not their numbers: each part
    // keeps its connector and goes across with it.
    void aMirrorCarriesASymmetricPairAcross()
    {
        Mesh pair = makeTriangle("pair", -300.0f, -300.0f);
        pair.addConnector({-kRight, kUp, 0.0f});
        pair.addConnector({kRight, kUp, 0.0f});
        m_host->addMesh(pair);
        KXM weapon;
        weapon.addMesh(plate("weapon", 6.0f, {0.25f}));
        KXM other;
        other.addMesh(plate("other", 6.0f, {0.75f}));
        const int left = m_attachments->add(weapon, QStringLiteral("left.pie"), {2, 0}, {{TexDiffuse, m_page}});
        const int right = m_attachments->add(other, QStringLiteral("right.pie"), {2, 1}, {{TexDiffuse, m_page}});
        QImage frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(-kRight, kUp))));
        QVERIFY(isBlue(frame.pixelColor(at(kRight, kUp))));

        m_host->mirror(3, -1);
        QCOMPARE(m_attachments->mount(left).connector, 0);
        QCOMPARE(m_attachments->mount(right).connector, 1);
        QCOMPARE(m_attachments->placement(left)->x, kRight);
        frame = m_viewer->grabFramebuffer();
        QVERIFY(isRed(frame.pixelColor(at(kRight, kUp))));
        QVERIFY(isBlue(frame.pixelColor(at(-kRight, kUp))));
    }

    // A part whose carrier is not placed is not placed either, and says why.
    void aPartOnAnUnplacedPartSaysWhy()
    {
        const KXM turret = blueTurret();
        const int turretIndex = m_attachments->add(turret, QStringLiteral("turret.pie"), {1, 1}, {});
        const int gunIndex = m_attachments->add(turret, QStringLiteral("gun.pie"), {0, 0, false, turretIndex}, {});
        const int wrongIndex = m_attachments->add(turret, QStringLiteral("gun.pie"), {0, 4, false, turretIndex}, {});
        QVERIFY(m_attachments->isMounted(gunIndex));
        QCOMPARE(m_attachments->whyNotPlaced(wrongIndex), QStringLiteral("level 1 has no connector 4"));
        m_host->drawing().setLevelShown(1, false);
        QVERIFY(!m_attachments->isMounted(gunIndex));
        QCOMPARE(m_attachments->whyNotPlaced(gunIndex), QStringLiteral("the part it sits on is not placed"));
    }

    // A unit may name parts inside a mod archive, as it names its model there: they are
    // attached and drawn; one the archive lacks is named.
    void aUnitsPartsInsideAModArchiveAreAttached()
    {
        const KXM turret = blueTurret();
        const KXM gun = redGun();
        m_files.write("mod.wz", makeZip({{"components/turret.kxm", writeKxm(turret)}, {"components/gun.kxm", writeKxm(gun), true}}));
        const QString unitPath = QString::fromStdString(m_files.write("tank.orvaunit", R"({"model": "mod.wz/body.kxm",
            "parts": [{"file": "mod.wz/components/turret.kxm", "level": 2, "connector": 1, "parts": [
                          {"file": "mod.wz/components/gun.kxm", "level": 1, "connector": 0}]},
                      {"file": "mod.wz/components/track.kxm", "origin": true}]})"));
        Unit unit;
        QString error;
        QVERIFY2(readUnitFile(unitPath, unit, error), qPrintable(error));
        const QStringList problems = attachUnitParts(unit, unitPath, *m_attachments, [this](const KXM&, const QString&) {
            return QMap<kxm_texture_type_t, QString>{{TexDiffuse, m_page}};
        });
        QCOMPARE(problems, QStringList({QStringLiteral("mod.wz/components/track.kxm could not be read: is not in the archive")}));
        QCOMPARE(m_attachments->count(), 2);
        QCOMPARE(m_attachments->mount(1).carrier, 0);
        QVERIFY(isRed(m_viewer->grabFramebuffer().pixelColor(at(kRight + kGunOut, kUp))));
    }

    // A unit file's parts come in below their carriers, found beside the unit; a missing part
    // is named with what it carries and the rest are shown; written again, the unit names the
    // same files relative to where it is written and keeps what ORVA does not read.
    void aUnitFilesPartsAreAttachedAndWrittenBack()
    {
        const KXM turret = blueTurret();
        const KXM gun = redGun();
        QDir(QString::fromStdString(m_files.file(""))).mkpath(QStringLiteral("parts"));
        for (const auto& [name, part] : {std::pair{"parts/turret.kxm", &turret}, {"parts/gun.kxm", &gun}})
            QVERIFY(saveModelFile(QString::fromStdString(m_files.file(name)), *part).ok);
        const QString unitPath = QString::fromStdString(m_files.write("tank.orvaunit", R"({"model": "body.kxm",
            "painter": "K", "parts": [
            {"file": "parts/turret.kxm", "level": 2, "connector": 1, "paint": "green", "parts": [
                {"file": "parts/gun.kxm", "level": 1, "connector": 0}]},
            {"file": "parts/track.kxm", "origin": true, "parts": [{"file": "parts/gun.kxm", "origin": true}]},
            {"file": "parts/gun.kxm", "level": 5, "connector": 0}]})"));
        Unit unit;
        QString error;
        QVERIFY2(readUnitFile(unitPath, unit, error), qPrintable(error));

        QStringList textureRequests;
        const QStringList problems =
            attachUnitParts(unit, unitPath, *m_attachments, [&](const KXM&, const QString& file) {
                textureRequests << QFileInfo(file).fileName();
                return QMap<kxm_texture_type_t, QString>{{TexDiffuse, m_page}};
            });
        QCOMPARE(problems, QStringList({QStringLiteral("parts/track.kxm is missing, and the 1 part(s) on it are left out too"),
                                        QStringLiteral("parts/gun.kxm is not placed: the model has no level 5")}));
        QCOMPARE(m_attachments->count(), 3);
        QCOMPARE(textureRequests, QStringList({"turret.kxm", "gun.kxm", "gun.kxm"}));
        QCOMPARE(m_attachments->mount(1).carrier, 0);
        QCOMPARE(m_attachments->fileName(1), QString::fromStdString(m_files.file("parts/gun.kxm")));
        QVERIFY(isRed(m_viewer->grabFramebuffer().pixelColor(at(kRight + kGunOut, kUp))));

        QDir(QString::fromStdString(m_files.file(""))).mkpath(QStringLiteral("elsewhere"));
        const QString otherPath = QString::fromStdString(m_files.file("elsewhere/tank.orvaunit"));
        const Unit written = unitOfAttachments(*m_attachments, otherPath, QString::fromStdString(m_files.file("body.kxm")),
                                               unit.otherMembers);
        QCOMPARE(written.model, QStringLiteral("../body.kxm"));
        QCOMPARE(written.otherMembers.value("painter").toString(), QStringLiteral("K"));
        QCOMPARE(written.parts.size(), std::size_t{2});
        QCOMPARE(written.parts[0].file, QStringLiteral("../parts/turret.kxm"));
        QCOMPARE(written.parts[0].otherMembers.value("paint").toString(), QStringLiteral("green"));
        QCOMPARE(written.parts[0].parts.size(), std::size_t{1});
        QCOMPARE(written.parts[0].parts[0].file, QStringLiteral("../parts/gun.kxm"));
        QCOMPARE(written.parts[1].level, 4);
    }

private:
    static constexpr float kGunOut = 30.0f;
    static constexpr float kRight = 64.0f;
    static constexpr float kUp = 40.0f;

    // A blue turret plate with its gun mount kGunOut to the right of its origin, and a red gun.
    static KXM blueTurret()
    {
        KXM turret;
        Mesh mesh = plate("turret", 6.0f, {0.75f});
        mesh.addConnector({kGunOut, 0.0f, 0.0f});
        turret.addMesh(mesh);
        return turret;
    }
    static KXM redGun()
    {
        KXM gun;
        gun.addMesh(plate("gun", 6.0f, {0.25f}));
        return gun;
    }

    // Where a point of the model's units lies in the frame.
    QPoint at(float x, float y) const { return pixelOf(*m_viewer, x / kUnitsPerView, y / kUnitsPerView, 0.0); }

    TempDir m_files;
    QString m_page;
    std::unique_ptr<QtGLView> m_viewer;
    std::unique_ptr<QKXM> m_host;
    std::unique_ptr<Attachments> m_attachments;
};

ORVA_GL_TEST_MAIN(AttachmentsTest)
#include "attachments_test.moc"
