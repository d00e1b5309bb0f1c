// The question asked before a save that would drop part of the model.
#include "lossysave.h"

#include "modaldriver.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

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
};

QTEST_MAIN(LossySaveTest)
#include "lossysave_test.moc"
