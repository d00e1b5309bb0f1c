/*
 * Sets up the option parser, parses the arguments and turns the outcome into a CommandLine,
 * without printing or exiting itself. The cases are tried in a fixed order: a parse error wins
 * over --help, --help over --version, and both over a surplus file name.
 */
#include "commandline.h"

#include "modelformats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLine", text);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    QStringList formats;
    for (const ModelFormat& format : modelFormats())
        formats << QLatin1String(format.name);
    parser.setApplicationDescription(
        tr("Editor and converter for KX game models (%1).").arg(formats.join(QStringLiteral(", "))));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), tr("The model to open."), QStringLiteral("[FILE]"));

    CommandLine command;
    // The first line of the help text is the usage line. It is taken after the options and FILE
    // were added, because it mentions them.
    const QString usage = parser.helpText().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
    const QString program = QCoreApplication::applicationName().toLower();
    // parse() leaves errors to the caller, whereas process() would show them and end the program.
    if (!parser.parse(arguments)) {
        command.action = CommandLine::Action::Fail;
        command.text = QStringLiteral("%1: %2\n").arg(program, parser.errorText()) + usage;
    } else if (parser.isSet(help)) {
        command.action = CommandLine::Action::ShowHelp;
        command.text = parser.helpText();
        if (!command.text.endsWith(QLatin1Char('\n')))
            command.text += QLatin1Char('\n');
    } else if (parser.isSet(version)) {
        command.action = CommandLine::Action::ShowVersion;
        command.text = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                     QCoreApplication::applicationVersion());
    } else if (parser.positionalArguments().size() > 1) {
        command.action = CommandLine::Action::Fail;
        command.text = QStringLiteral("%1: %2\n").arg(program, tr("only one FILE can be opened")) + usage;
    } else {
        // value(0) gives an empty string when no file was named, and the action keeps its default,
        // Run.
        command.fileName = parser.positionalArguments().value(0);
    }
    return command;
}
