#include "glfunctions.h"
#include "mainwindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[])
{
    setCompatibilityDefaultFormat();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVA"));
    QApplication::setOrganizationName(QStringLiteral("ORVA"));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    MainWindow window;
    window.show();
    return application.exec();
}
