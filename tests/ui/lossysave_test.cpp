// The question asked before a save that would drop part of the model.
#include "lossysave.h"

#include "modaldriver.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

// Checks two functions used around saving, without a main window: confirmLossySave, which asks
// about a list of losses and returns whether to go on, and collapsingScale, which words a scale
// factor of 0 on one or more axes. The question runs modally, so a ModalDriver has to hold the
// answer before the call. Two of the tests take their rows from the _data slot that shares their
// name.
class LossySaveTest : public QObject {
    Q_OBJECT

private slots:
    void nothingLostAsksNothing()
    {
        // A box that opens is not expected: the driver rejects it and counts it.
        ModalDriver driver;
        QVERIFY(confirmLossySave(nullptr, "/models/tank.obj", {}));
        QVERIFY(driver.isDone());
    }

    void listsLossesAndFollowsAnswer_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("saves");
        QTest::newRow("save anyway") << int(QMessageBox::Save) << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }

    void listsLossesAndFollowsAnswer()
    {
        QFETCH(int, button);
        QFETCH(bool, saves);
        QString text;
        QString details;
        ModalDriver driver;
        // Both texts are read before the click, because the click ends the modal box. Save has to
        // come back as true and Cancel as false.
        driver.expect<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            details = box->informativeText();
            box->button(QMessageBox::StandardButton(button))->click();
        });
        const QStringList losses{"the connectors of mesh 1 [body]", "the team-colour mask"};
        QCOMPARE(confirmLossySave(nullptr, "/models/tank.obj", losses), saves);
        QVERIFY(driver.isDone());
        QCOMPARE(text, QStringLiteral("tank.obj cannot hold everything of this model. Save anyway?"));
        QCOMPARE(details, QStringLiteral("Lost on saving:\n- the connectors of mesh 1 [body]\n- the team-colour mask"));
    }

    void aScaleOfZeroIsNamedByItsAxes_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<QString>("named");
        // A tiny or a negative factor still keeps the points apart, so 0.001 and -2 give an empty
        // text.
        QTest::newRow("none") << 1.0f << -2.0f << 0.001f << "";
        QTest::newRow("Y") << 1.0f << 0.0f << 1.0f << "the scale 0 on Y puts every point in one plane";
        // Negative zero compares equal to 0 in floating point, so it is named like a plain zero.
        QTest::newRow("negative zero on X") << -0.0f << 1.0f << 1.0f << "the scale 0 on X puts every point in one plane";
        QTest::newRow("X and Z") << 0.0f << 3.0f << 0.0f << "the scale 0 on X and Z puts every point on one line";
        QTest::newRow("all") << 0.0f << 0.0f << 0.0f << "the scale 0 on X, Y and Z puts every point at the origin";
    }

    void aScaleOfZeroIsNamedByItsAxes()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QFETCH(QString, named);
        QCOMPARE(collapsingScale({x, y, z}), named);
    }
};

QTEST_MAIN(LossySaveTest)
#include "lossysave_test.moc"
