#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Helpers for driving the real widgets in Qt Test programs.

// The named child; a missing name is a broken form, so the program stops.
template <typename T>
T* child(const QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Answers the next modal dialog from inside its own event loop: once a modal widget is active,
// calls answer with it. The flag tells the test afterwards whether a dialog was answered. Gives
// up after a few hundred polls so a dialog that never opens cannot leave the timer running.
inline std::shared_ptr<bool> answerNextModal(std::function<void(QWidget*)> answer)
{
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answered, polls, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*polls < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal) {
            *answered = true;
            answer(modal);
        }
    });
    timer->start(10);
    return answered;
}
