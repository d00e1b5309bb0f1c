#include "statusmessages.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <algorithm>

namespace {

// The bar draws one line; the line breaks of a message with several become spaces.
QString oneLine(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

StatusMessages::StatusMessages(QMainWindow* window, int timeoutMs) : QObject(window), m_bar(window->statusBar())
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] { setMessage(QString(), QString(), false); });
    // The window would hand menu status tips to the bar itself, and the empty tip on leaving an
    // entry would wipe the message.
    window->installEventFilter(this);
    // The room for the message changes with the bar's width and the labels' widths.
    m_bar->installEventFilter(this);
}

void StatusMessages::showAboutModel(const QString& text, const QString& details)
{
    m_timeout.stop();
    setMessage(text, details, true);
}

void StatusMessages::show(const QString& text)
{
    setMessage(text, QString(), false);
    if (!text.isEmpty())
        m_timeout.start();
}

void StatusMessages::modelChanged()
{
    if (m_isAboutModel)
        setMessage(QString(), QString(), false);
}

void StatusMessages::addPermanentLabel(QLabel* label)
{
    m_bar->addPermanentWidget(label);
    label->installEventFilter(this);
    m_labels << label;
}

bool StatusMessages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip && watched == parent()) {
        m_tip = oneLine(static_cast<QStatusTipEvent*>(event)->tip());
        display();
        return true;
    }
    const bool isResized = event->type() == QEvent::Resize || event->type() == QEvent::Move
                           || event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (isResized && (watched == m_bar || m_labels.contains(qobject_cast<QLabel*>(watched))))
        display();
    return QObject::eventFilter(watched, event);
}

void StatusMessages::setMessage(const QString& text, const QString& details, bool isAboutModel)
{
    if (text.isEmpty())
        m_timeout.stop();
    m_text = text;
    m_details = text.isEmpty() ? QString() : details;
    m_isAboutModel = !text.isEmpty() && isAboutModel;
    display();
}

int StatusMessages::messageWidth() const
{
    // The bar draws its message from a small margin at the left to just before the first
    // permanent label shown, or to the size grip.
    constexpr int kLeftMargin = 6;
    constexpr int kGapBeforeLabel = 2;
    constexpr int kGripRoom = 12;
    int right = m_bar->width() - kGripRoom;
    for (const QLabel* label : m_labels) {
        if (label->isVisible()) {
            right = std::min(right, label->x() - kGapBeforeLabel);
            break;
        }
    }
    return std::max(0, right - kLeftMargin);
}

void StatusMessages::display()
{
    // The bar's own message is drawn beside the permanent labels and clipped there; its size
    // never depends on it, so no message resizes the window. A message cut there ends in an
    // ellipsis, and the tip has it whole.
    const QString shown = m_tip.isEmpty() ? oneLine(m_text) : m_tip;
    m_bar->showMessage(m_bar->fontMetrics().elidedText(shown, Qt::ElideRight, messageWidth()));
    QString tip = m_text;
    if (!m_details.isEmpty())
        tip += QLatin1Char('\n') + m_details;
    m_bar->setToolTip(tip);
}
