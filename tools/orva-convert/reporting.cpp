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

bool loadForCommand(const QString& fileName, KXM& model)
{
    if (!QFileInfo::exists(fileName)) {
        reportFailure(fileName, QStringLiteral("no such file"));
        return false;
    }
    std::string messages;
    if (!loadModelFile(fileName, model, messages)) {
        const QString reason = asOneLine(messages);
        reportFailure(fileName, reason.isEmpty() ? QStringLiteral("the file could not be read") : reason);
        return false;
    }
    if (!messages.empty())
        std::cout << "orva-convert: " << fileName.toLocal8Bit().constData() << ": "
                  << asOneLine(messages).toLocal8Bit().constData() << '\n';
    return true;
}
