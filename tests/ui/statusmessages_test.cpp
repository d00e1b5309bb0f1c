// The status bar's one policy: what replaces a message, what clears it, and that no message
// moves the permanent labels or widens the window.
#include "statusmessages.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QtTest>

#include <memory>

namespace {

// Short, so the cases that wait for a message to go stay quick; the cases only need it to pass.
constexpr int kTimeoutMs = 40;
// Ten timeouts, 400 ms, so a timer that fires late on a busy machine has still fired before the
// text is compared.
constexpr int kWaitPastTimeoutMs = 10 * kTimeoutMs;

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so every
// row of the policy table starts with a new window and an empty bar.
class StatusMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->setCentralWidget(new QWidget);
        m_messages = new StatusMessages(m_window.get(), kTimeoutMs);
        // A permanent label sits at the right end of the bar, where a temporary message does not
        // cover it. Its geometry is what the long message is checked against.
        m_size = new QLabel(QStringLiteral("Size: 40 \u00d7 40 \u00d7 40"));
        m_messages->addPermanentLabel(m_size);
        m_window->resize(500, 300);
        m_window->show();
        // The label has its final place only once the window is laid out and shown, so the cases
        // may read geometry from here on.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    // Each step is "model:TEXT" (a message about the model), "other:TEXT", "modelChanged" (the
    // model closed or another opened) or "wait" (past the timeout).
    void messageFollowsThePolicy_data()
    {
        // The column names and types must match the QFETCH lines of the test, which look them up
        // at run time.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a message replaces the one before")
            << QStringList{"model:Textures not found: page-3-hull.png", "other:Saved tank.pie as PIE 3"}
            << "Saved tank.pie as PIE 3";
        QTest::newRow("a message about the model outlives the timeout")
            << QStringList{"model:Textures not found: page-3-hull.png", "wait"} << "Textures not found: page-3-hull.png";
        QTest::newRow("another message goes after the timeout") << QStringList{"other:Saved tank.pie as PIE 3", "wait"}
                                                                << "";
        QTest::newRow("the next model clears what was said of the last")
            << QStringList{"model:Textures not found: page-3-hull.png", "modelChanged"} << "";
        QTest::newRow("the next model leaves another message")
            << QStringList{"other:UV layout written to /tmp/uv.png", "modelChanged"} << "UV layout written to /tmp/uv.png";
        QTest::newRow("a message about the model stops the timeout of the one it replaced")
            << QStringList{"other:Saved tank.pie as PIE 3", "model:Distance: 40", "wait"} << "Distance: 40";
        QTest::newRow("another message after one about the model goes after the timeout")
            << QStringList{"model:Distance: 40", "other:Saved tank.pie as PIE 3", "wait"} << "";
        QTest::newRow("the next model leaves the message that replaced the model's")
            << QStringList{"model:Distance: 40", "other:Saved tank.pie as PIE 3", "modelChanged"}
            << "Saved tank.pie as PIE 3";
        // The bar has a single line, so "first\nsecond" must come out as "first second".
        QTest::newRow("the line breaks of a message become spaces")
            << QStringList{"model:lines.obj: first\nsecond"} << "lines.obj: first second";
    }

    void messageFollowsThePolicy()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        // Steps run in order on one StatusMessages, so a row can check what an earlier message
        // leaves behind. "modelChanged" does not start with "model:", so it cannot be taken for a
        // message.
        for (const QString& step : steps) {
            if (step == QLatin1String("modelChanged"))
                m_messages->modelChanged();
            else if (step == QLatin1String("wait"))
                QTest::qWait(kWaitPastTimeoutMs);
            else if (step.startsWith(QLatin1String("model:")))
                m_messages->showAboutModel(step.mid(6));
            else if (step.startsWith(QLatin1String("other:")))
                m_messages->show(step.mid(6));
            else
                QFAIL(qPrintable(step));
        }
        // The match is exact, so a row's text has to fit uncut in the 500-pixel window; a cut one
        // would end in an ellipsis.
        QCOMPARE(m_window->statusBar()->currentMessage(), shown);
    }

    void menuTipShowsOverTheMessageAndGivesItBack()
    {
        m_messages->showAboutModel(QStringLiteral("Textures not found: page-3-hull.png"));
        // Qt sends this event when the pointer rests on a menu entry, and one with an empty tip
        // when it leaves. sendEvent delivers it before returning, so no wait is needed.
        QStatusTipEvent pointed(QStringLiteral("/mods/tank.pie"));
        QApplication::sendEvent(m_window.get(), &pointed);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("/mods/tank.pie"));
        QStatusTipEvent left{QString()};
        QApplication::sendEvent(m_window.get(), &left);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Textures not found: page-3-hull.png"));
    }

    void longMessageKeepsTheWindowAndTheLabels()
    {
        m_window->statusBar()->setSizeGripEnabled(false);
        // Taking the grip away lays the bar out again; the geometry is recorded after that has
        // settled.
        QTest::qWait(50);
        const QRect window = m_window->geometry();
        const QRect size = m_size->geometry();
        // 2010 characters, far wider than the window at either of the sizes used here.
        const QString warning = QStringLiteral("tank.obj: ") + QString(2000, QLatin1Char('w'));
        m_messages->showAboutModel(warning, QStringLiteral("Warning! Lines are not supported and will be ignored!"));
        // A layout that widened the window would do so through the event loop, so it gets time to
        // run before the sizes are compared.
        QTest::qWait(50);
        QCOMPARE(m_window->geometry().width(), window.width());
        QVERIFY(m_size->isVisible());
        QCOMPARE(m_size->geometry(), size);
        // Cut before the label with an ellipsis; the part cut off is in the tip, with the details.
        const QString shown = m_window->statusBar()->currentMessage();
        QVERIFY2(shown.startsWith(QStringLiteral("tank.obj: www")) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // x() counts from the left edge of the label's parent, so the text must be narrower than
        // the room before the label.
        QVERIFY(m_window->statusBar()->fontMetrics().horizontalAdvance(shown) < m_size->x());
        QCOMPARE(m_messages->text(), warning);
        // A wider window shows more of it.
        m_window->resize(900, 300);
        // The resize may arrive later, so this polls. Both texts end in one ellipsis or none, so a
        // longer one shows more of the warning.
        QTRY_VERIFY(m_window->statusBar()->currentMessage().size() > shown.size());
        QCOMPARE(m_window->statusBar()->toolTip(),
                 warning + QStringLiteral("\nWarning! Lines are not supported and will be ignored!"));
        // The tip must go with the message, or it would still tell of the closed model.
        m_messages->modelChanged();
        QCOMPARE(m_window->statusBar()->toolTip(), QString());
    }

private:
    std::unique_ptr<QMainWindow> m_window;
    StatusMessages* m_messages = nullptr;
    QLabel* m_size = nullptr;
};

QTEST_MAIN(StatusMessagesTest)
#include "statusmessages_test.moc"
