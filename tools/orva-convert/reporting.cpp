#include "reporting.h"

#include "modelfiles.h"
#include "usermessages.h"

#include <QFileInfo>

#include <iostream>

namespace {

// One failure is one line, in words for people.
QString asOneLine(const std::string& messages)
{
    return QString::fromLocal8Bit(messagesForPeople(messages).c_str()).simplified();
}

} // namespace

void reportFailure(const QString& fileName, const QString& reason)
{
    std::cerr << "orva-convert: " << fileName.toLocal8Bit().constData() << ": "
              << reason.toLocal8Bit().constData() << '\n';
}

void reportWarning(const QString& fileName, const QString& text)
{
    std::cerr << "orva-convert: " << fileName.toLocal8Bit().constData() << ": warning: "
              << text.toLocal8Bit().constData() << '\n';
}

bool loadForCommand(const QString& fileName, KXM& model)
{
    std::string messages;
    if (!loadModelFile(fileName, model, messages)) {
        // The load says why, except for a file that is not there.
        const QString reason = asOneLine(messages);
        if (!reason.isEmpty())
            reportFailure(fileName, reason);
        else if (!QFileInfo::exists(fileName))
            reportFailure(fileName, QStringLiteral("no such file"));
        else
            reportFailure(fileName, QStringLiteral("the file could not be read"));
        return false;
    }
    if (!messages.empty())
        std::cout << "orva-convert: " << fileName.toLocal8Bit().constData() << ": "
                  << asOneLine(messages).toLocal8Bit().constData() << '\n';
    return true;
}
