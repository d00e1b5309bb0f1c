#include "commandline.h"
#include "filenames.h"
#include "glfunctions.h"
#include "mainwindow.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("ORVA"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVA_VERSION));
}

// The exit status of a usage error, as orva-convert has it.
constexpr int kUsageError = 2;

} // namespace

int main(int argc, char* argv[])
{
    setCompatibilityDefaultFormat();

    // The arguments are read without a display, so --help and --version work anywhere.
    CommandLine command;
    {
        QCoreApplication arguments(argc, argv);
        keepFileNameBytes();
        nameApplication();
        command = parseCommandLine(QCoreApplication::arguments());
    }
    switch (command.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Fail:
        std::fputs(command.text.toLocal8Bit().constData(), stderr);
        return kUsageError;
    case CommandLine::Action::Run:
        break;
    }

    QApplication application(argc, argv);
    nameApplication();
    // The desktop matches the windows to the installed entry, orva.desktop, and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("orva"));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    MainWindow window;
    window.show();
    if (!command.fileName.isEmpty())
        window.openWhenReady(command.fileName);
    return application.exec();
}
