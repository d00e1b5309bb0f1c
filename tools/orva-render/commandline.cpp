/*
 * Reads the renderer's arguments into one RenderCommand: how the pictures look, and which input
 * goes to which output. The options are parsed and their values checked first, then the window's
 * saved settings fill in what was not given, and last the mode is chosen: thumbnail, sheet, folder
 * output or a single picture. Help, version and usage errors return early with exitStatus set,
 * while a usable command leaves it as it was. Single pictures get their job in the mode branch;
 * the other modes get theirs at the end.
 */
#include "commandline.h"

#include "renderjobs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

#include <iostream>

namespace {

constexpr int kExitUsage = 2;
constexpr int kDefaultThumbnailSize = 256;

// Prints the message and the help to standard error, then hands the same command back, so a caller
// can report and leave in one return statement.
RenderCommand usageError(RenderCommand& command, const QCommandLineParser& parser, const QString& message)
{
    std::cerr << "orva-render: " << message.toLocal8Bit().constData() << "\n\n"
              << parser.helpText().toLocal8Bit().constData();
    command.exitStatus = kExitUsage;
    return command;
}

// The team colour the window was last given (Model > Team Colour); none when it was never
// changed, and the drawing's own default holds.
QColor savedTeamColour(const QSettings& settings)
{
    // Saved text that is no valid colour ends up like a setting that was never made.
    const QColor colour(settings.value(QStringLiteral("teamColour")).toString());
    return colour.isValid() ? colour : QColor();
}

// View > Flat Shading or Smooth Shading, as last chosen.
Shading savedShading(const QSettings& settings)
{
    // A missing or unknown setting falls to flat shading.
    return settings.value(QStringLiteral("view/shading")).toString() == QLatin1String("smooth") ? Shading::Smooth
                                                                                                : Shading::Flat;
}

bool isPngName(const QString& fileName)
{
    // "TANK.PNG" counts as well as "tank.png".
    return fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

} // namespace

RenderCommand readCommandLine(const QStringList& arguments)
{
    RenderCommand command;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws KX game models into PNG pictures as the ORVA window shows them, without a display.\n"
        "  orva-render [OPTIONS] INPUT OUTPUT.png\n"
        "  orva-render [OPTIONS] FILE... -o DIR\n"
        "  orva-render [OPTIONS] -r FOLDER... -o DIR\n"
        "  orva-render [OPTIONS] --sheet SHEET.png FILE...   (or -r FOLDER...)\n"
        "  orva-render --thumbnail -s SIZE INPUT OUTPUT\n"
        "A unit file (.orvaunit) is drawn as its model with its parts.\n"
        "Textures are found as the window finds them: in its texture search folders, then beside the model."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption outputDirOption(QStringList{QStringLiteral("o"), QStringLiteral("output-dir")},
                                             QStringLiteral("Write a picture of each model into DIR."),
                                             QStringLiteral("DIR"));
    const QCommandLineOption recursiveOption(
        QStringList{QStringLiteral("r"), QStringLiteral("recursive")},
        QStringLiteral("Draw every model under each FOLDER, into DIR/FOLDER/ keeping the tree (or into the sheet)."));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("The picture's size in pixels, N or WxH (default 512)."),
                                        QStringLiteral("SIZE"), QStringLiteral("512"));
    const QCommandLineOption viewOption(
        QStringLiteral("view"), QStringLiteral("Look from the front, side, top, or at an angle as the window starts (default)."),
        QStringLiteral("VIEW"), QStringLiteral("angle"));
    const QCommandLineOption frameOption(QStringLiteral("frame"),
                                         QStringLiteral("The frame of the animation, counted from 1 (default 1)."),
                                         QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption teamColourOption(QStringLiteral("team-colour"),
                                              QStringLiteral("The team colour, #RRGGBB (default the window's)."),
                                              QStringLiteral("COLOUR"));
    const QCommandLineOption backgroundOption(
        QStringLiteral("background"), QStringLiteral("#RRGGBB or transparent (default the view's)."),
        QStringLiteral("COLOUR"));
    const QCommandLineOption overlaysOption(QStringLiteral("overlays"),
                                            QStringLiteral("Draw the grid, the axes and the connectors too."));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"),
                                         QStringLiteral("Draw all models into one picture, a grid labelled with "
                                                        "their file names."),
                                         QStringLiteral("SHEET.png"));
    const QCommandLineOption thumbnailOption(
        QStringLiteral("thumbnail"),
        QStringLiteral("Make a file manager's thumbnail of INPUT in OUTPUT, at most SIZE pixels, transparent."));
    const QCommandLineOption thumbnailSizeOption(QStringLiteral("s"),
                                                 QStringLiteral("With --thumbnail: its size (default 256)."),
                                                 QStringLiteral("SIZE"));
    // Each option must be in this list: asking the parser about one that was not added finds
    // nothing.
    for (const QCommandLineOption* option :
         {&outputDirOption, &recursiveOption, &sizeOption, &viewOption, &frameOption, &teamColourOption,
          &backgroundOption, &overlaysOption, &sheetOption, &thumbnailOption, &thumbnailSizeOption})
        parser.addOption(*option);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Model files (or folders with -r)."),
                                 QStringLiteral("FILE..."));

    // parse() only records errors, where process() would print and end the program itself. That is
    // why help and version are answered by hand below.
    if (!parser.parse(arguments))
        return usageError(command, parser, parser.errorText());
    // Answered before the values are checked, so --help works beside a bad --size.
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << parser.helpText().toLocal8Bit().constData();
        command.exitStatus = 0;
        return command;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << "orva-render " << ORVA_VERSION << '\n';
        command.exitStatus = 0;
        return command;
    }

    PictureChoices& choices = command.choices;
    QString problem;
    // The chain stops at the first bad value, so problem holds the reason for that one. Size, view
    // and frame have default texts that pass through the same parsers, so they are set either way;
    // the two colours have none and are parsed only when given.
    if (!parsePictureSize(parser.value(sizeOption), choices.view.size, problem)
        || !parseViewPoint(parser.value(viewOption), choices.view.viewPoint, problem)
        || !parseFrame(parser.value(frameOption), choices.frame, problem)
        || (parser.isSet(teamColourOption) && !parseColour(parser.value(teamColourOption), false, choices.teamColour, problem))
        || (parser.isSet(backgroundOption) && !parseColour(parser.value(backgroundOption), true, choices.view.background, problem)))
        return usageError(command, parser, problem);
    choices.view.overlays = parser.isSet(overlaysOption);
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ORVA"), QStringLiteral("ORVA"));
    // The command line wins over the window's saved colour.
    if (!parser.isSet(teamColourOption))
        choices.teamColour = savedTeamColour(settings);
    // There is no option for shading, so the window's choice is taken as it is.
    choices.shading = savedShading(settings);

    const QStringList files = parser.positionalArguments();
    const bool isRecursive = parser.isSet(recursiveOption);
    command.isRecursive = isRecursive;
    QVector<RenderJob>& jobs = command.jobs;
    // The modes are tested in a fixed order, thumbnail before sheet before folder output, and each
    // refuses the options that do not fit it.
    if (parser.isSet(thumbnailOption)) {
        if (files.size() != 2 || isRecursive || parser.isSet(outputDirOption) || parser.isSet(sheetOption))
            return usageError(command, parser, QStringLiteral("--thumbnail takes one INPUT and one OUTPUT"));
        int side = kDefaultThumbnailSize;
        if (parser.isSet(thumbnailSizeOption)) {
            QSize size;
            // The parser for --size also takes WxH, so unequal sides are turned down here: "64x32"
            // is refused.
            if (!parsePictureSize(parser.value(thumbnailSizeOption), size, problem) || size.width() != size.height())
                return usageError(command, parser, QStringLiteral("-s takes one number of pixels: \"%1\"").arg(parser.value(thumbnailSizeOption)));
            side = size.width();
        }
        // Replaces whatever --size gave, including its default of 512.
        choices.view.size = QSize(side, side);
        // An alpha of 0 makes the background transparent; a --background on the command line is
        // kept.
        if (!parser.isSet(backgroundOption))
            choices.view.background = QColor(0, 0, 0, 0);
        // The output's name is not checked for .png here, unlike that of a single picture.
        jobs.push_back({files[0], files[1], files[0]});
    } else if (parser.isSet(thumbnailSizeOption)) {
        // Refused rather than ignored, as -s is easily taken for --size.
        return usageError(command, parser, QStringLiteral("-s goes with --thumbnail; a picture's size is --size"));
    } else if (parser.isSet(sheetOption)) {
        // Handled before the -r branch, so a sheet of whole folders does not run into the demand
        // for -o there.
        if (parser.isSet(outputDirOption))
            return usageError(command, parser, QStringLiteral("--sheet writes one picture and takes no -o"));
        if (files.isEmpty())
            return usageError(command, parser, QStringLiteral("--sheet needs at least one FILE or FOLDER"));
        // No job is added yet; the empty list sends the files or folders to the code at the end.
        command.sheetFile = parser.value(sheetOption);
    } else if (isRecursive || parser.isSet(outputDirOption)) {
        if (files.isEmpty())
            return usageError(command, parser, isRecursive ? QStringLiteral("-r needs at least one FOLDER")
                                                  : QStringLiteral("-o needs at least one FILE"));
        if (!parser.isSet(outputDirOption))
            return usageError(command, parser, QStringLiteral("-r needs -o DIR"));
    } else {
        // The .png test keeps two models given without -o from being read as input and output,
        // which would put a picture in place of the second model.
        if (files.size() != 2 || !isPngName(files[1]))
            return usageError(command, parser, QStringLiteral("give INPUT and OUTPUT.png, or FILE... -o DIR"));
        jobs.push_back({files[0], files[1], files[0]});
    }
    // Still empty for a sheet, -o and -r, where the inputs are many or must first be found in
    // folders.
    if (jobs.isEmpty()) {
        if (isRecursive) {
            TreeJobs tree = jobsForTrees(files, parser.value(outputDirOption));
            // Reported at once, and the jobs that were found are kept. listFailed carries the fact
            // on to the caller, since the failures themselves are not stored in the command.
            for (const TreeJobs::Failure& failure : tree.failures)
                reportProblem(failure.path, failure.reason);
            command.listFailed = !tree.failures.isEmpty();
            jobs = tree.jobs;
            command.skipped = tree.skipped;
        } else {
            jobs = jobsForFiles(files, parser.value(outputDirOption));
        }
    }

    return command;
}
