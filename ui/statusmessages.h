#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QMainWindow;
class QStatusBar;

// The one writer of the window's status bar; nothing else in the program shows or clears a
// message there. A message replaces the one before it. A message about the open model stays
// until that model is closed or another opens (or the next message); any other goes after
// kMessageTimeoutMs. The permanent labels keep their room while a message shows, and the
// message never widens the window: a long one is cut at the labels with an ellipsis, and the
// status bar's tip holds it in full with its details. A menu entry's status tip shows while the entry is
// pointed at, and the message comes back after it.
class StatusMessages : public QObject {
    Q_OBJECT

public:
    static constexpr int kMessageTimeoutMs = 10000;

    // timeoutMs is how long a message not about the model stays.
    explicit StatusMessages(QMainWindow* window, int timeoutMs = kMessageTimeoutMs);

    // A message about the open model, such as its load warnings or the textures not found;
    // details go to the tip only.
    void showAboutModel(const QString& text, const QString& details = QString());
    // Any other message: a save, an export, a failure.
    void show(const QString& text);
    // The open model was closed or another opened: what was said about it goes.
    void modelChanged();
    // A label at the right end of the bar, kept there with its room.
    void addPermanentLabel(QLabel* label);

    // The message shown now, whole, empty when none.
    QString text() const { return m_text; }
    bool isAboutModel() const { return m_isAboutModel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMessage(const QString& text, const QString& details, bool isAboutModel);
    void display();
    // The width the bar gives its message: up to the first permanent label shown.
    int messageWidth() const;

    QStatusBar* m_bar;
    // In the order they were added, left to right.
    QList<QLabel*> m_labels;
    QTimer m_timeout;
    QString m_text;
    QString m_details;
    bool m_isAboutModel = false;
    // The status tip of the menu entry pointed at; empty when none.
    QString m_tip;
};
