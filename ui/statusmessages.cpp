#include "statusmessages.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>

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
}

bool StatusMessages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::StatusTip && watched == parent()) {
        m_tip = oneLine(static_cast<QStatusTipEvent*>(event)->tip());
        display();
        return true;
    }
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

void StatusMessages::display()
{
    // The bar's own message is drawn beside the permanent labels and clipped there; its size
    // never depends on it, so no message resizes the window.
    m_bar->showMessage(m_tip.isEmpty() ? oneLine(m_text) : m_tip);
    QString tip = m_text;
    if (!m_details.isEmpty())
        tip += QLatin1Char('\n') + m_details;
    m_bar->setToolTip(tip);
}
