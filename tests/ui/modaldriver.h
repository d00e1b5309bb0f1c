#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>

// Answers the modal dialogs that a command opens, in the order they are expected, from inside
// the event loop each dialog runs. A modal widget that no step expects is rejected once it has
// waited for a while, so a wrong dialog fails the test instead of hanging it.
class ModalDriver : public QObject {
public:
    ModalDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start(kPollMs);
    }

    template <typename Dialog>
    void expect(std::function<void(Dialog*)> answer)
    {
        m_steps.push_back({[](QWidget* widget) { return qobject_cast<Dialog*>(widget) != nullptr; },
                           [answer](QWidget* widget) { answer(qobject_cast<Dialog*>(widget)); }});
    }

    // Every expected dialog came and nothing unexpected had to be rejected.
    bool isDone() const { return m_steps.empty() && m_unexpected == 0; }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> answer;
    };

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            m_waited = 0;
            return;
        }
        if (!m_steps.empty() && m_steps.front().matches(modal)) {
            const Step step = m_steps.front();
            m_steps.pop_front();
            m_waited = 0;
            step.answer(modal);
            return;
        }
        if (++m_waited < kPollsBeforeRejecting)
            return;
        m_waited = 0;
        ++m_unexpected;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    static constexpr int kPollMs = 20;
    static constexpr int kPollsBeforeRejecting = 250;
    QTimer m_timer;
    std::deque<Step> m_steps;
    int m_waited = 0;
    int m_unexpected = 0;
};

// A file dialog answer: goes to the path's folder, types its file name and accepts.
inline std::function<void(QFileDialog*)> typePath(const QString& path)
{
    return [path](QFileDialog* dialog) {
        const QFileInfo file(path);
        dialog->setDirectory(file.absolutePath());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, file.fileName());
        // QFileDialog::accept is protected; through QDialog it runs the same checks as OK.
        static_cast<QDialog*>(dialog)->accept();
    };
}

inline std::function<void(QFileDialog*)> cancelFileDialog()
{
    return [](QFileDialog* dialog) { dialog->reject(); };
}

template <typename Dialog>
std::function<void(Dialog*)> acceptDialog()
{
    return [](Dialog* dialog) { dialog->accept(); };
}

template <typename Dialog>
std::function<void(Dialog*)> rejectDialog()
{
    return [](Dialog* dialog) { dialog->reject(); };
}

// A message box answer: remembers the box's text and presses the button.
inline std::function<void(QMessageBox*)> pressButton(QMessageBox::StandardButton button, QString* text = nullptr)
{
    return [button, text](QMessageBox* box) {
        if (text)
            *text = box->text();
        QAbstractButton* pressed = box->button(button);
        QVERIFY(pressed);
        pressed->click();
    };
}
