// orva-convert: converts ORVA's model formats on the command line, with the same readers,
// checks and writers as the desktop program.

#include "conversion.h"
#include "filenames.h"
#include "heaptuning.h"
#include "modelformats.h"
#include "modelinfo.h"
#include "names.h"
#include "placementoptions.h"
#include "reporting.h"
#include "textureextraction.h"
#include "texturesearch.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <iostream>


namespace {

// Returned when the arguments were sound but a job reported failure, so scripts can tell it from a
// usage error.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints the problem and the full help on the standard error stream, and returns the exit code so
// that main can end with "return usageError(...)".
int usageError(const QCommandLineParser& parser, const QString& message)
{
    std::cerr << "orva-convert: " << printableText(message.toLocal8Bit().toStdString()) << "\n\n"
              << parser.helpText().toLocal8Bit().constData();
    return kExitUsage;
}

// "pie, kxm, 3ds, obj, gltf, glb or pie2": what --to names each format by.
QString formatSuffixList()
{
    QStringList suffixes;
    // A format's conversionName wins over its first suffix, so formats that share a suffix can
    // still be told apart after --to.
    for (const ModelFormat& format : modelFormats())
        suffixes << QLatin1String(format.conversionName ? format.conversionName : format.suffixes.front());
    // The last name is taken off to be joined by " or " instead of a comma: obj, gltf, glb becomes
    // "obj, gltf or glb". takeLast needs a non-empty list, so there must be at least one format.
    const QString last = suffixes.takeLast();
    return suffixes.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// "PIE, KXM, 3DS, OBJ, glTF and GLB".
QString formatNameList()
{
    QStringList names;
    for (const ModelFormat& format : modelFormats())
        names << QLatin1String(format.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

// Declares the options, parses them, then picks one job in a fixed order: --info,
// --extract-textures, --to (with or without -r), and last the plain INPUT OUTPUT pair. Each branch
// returns, so code further down can rely on the earlier options being absent.
int main(int argc, char* argv[])
{
    tuneHeapForConversion();
    // Must exist before QCoreApplication::arguments() is called for the parse below.
    QCoreApplication app(argc, argv);
    keepFileNameBytes();
    QCoreApplication::setApplicationName(QStringLiteral("orva-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts KX game models between %1; the suffix of a file names its format.\n"
                       "  orva-convert [--game-data-from ORIGINAL] [--embed-textures] INPUT OUTPUT\n"
                       "  orva-convert --to FORMAT FILE... [-o DIR]\n"
                       "  orva-convert --to FORMAT -r FOLDER... -o DIR\n"
                       "  orva-convert --info FILE...\n"
                       "  orva-convert --extract-textures DIR FILE...\n"
                       "The placing options (--translate ... --mirror) and the editing options (--type ...\n"
                       "--event-remove) change every model read, one after another in the order given, before\n"
                       "it is written or described.")
            .arg(formatNameList()));
    parser.addHelpOption();
    parser.addVersionOption();
    // The option objects are kept in named constants because isSet and value look them up again
    // after parsing.
    const QCommandLineOption toOption(QStringLiteral("to"),
                                      QStringLiteral("Convert every FILE to FORMAT (%1).").arg(formatSuffixList()),
                                      QStringLiteral("FORMAT"));
    const QCommandLineOption outputDirOption(QStringList{QStringLiteral("o"), QStringLiteral("output-dir")},
                                             QStringLiteral("With --to: write the results into DIR."),
                                             QStringLiteral("DIR"));
    const QCommandLineOption recursiveOption(
        QStringList{QStringLiteral("r"), QStringLiteral("recursive")},
        QStringLiteral("With --to and -o: convert every model under each FOLDER into DIR/FOLDER/, keeping the "
                       "tree, and skip the files of other kinds. A FOLDER may be a zip archive (a mod as it ships, "
                       "whatever its suffix): its models go into DIR/NAME/, NAME without the suffix."));
    const QCommandLineOption infoOption(QStringLiteral("info"),
                                        QStringLiteral("Print the meshes, connectors, textures and bounds of every FILE."));
    const QCommandLineOption gameDataOption(
        QStringLiteral("game-data-from"),
        QStringLiteral("Take the TYPE bits, EVENT lines and ANIMOBJECT blocks from ORIGINAL, the file INPUT was made from "
                       "(for a glTF from an editor that left them out)."),
        QStringLiteral("ORIGINAL"));
    const QCommandLineOption embedOption(
        QStringLiteral("embed-textures"),
        QStringLiteral("Put the texture images into a glTF output (PNG and JPEG only), so that an editor shows them: "
                       "each found as the window finds it, in the texture search folders, then beside the input."));
    const QCommandLineOption extractOption(
        QStringLiteral("extract-textures"),
        QStringLiteral("Write the texture images every FILE holds (a glTF's embedded pages) into DIR, each under the "
                       "model's name for it; a different file of that name already there is left alone."),
        QStringLiteral("DIR"));
    // The help text lists the options in the order they are added here, not in the order they are
    // declared.
    parser.addOption(toOption);
    parser.addOption(extractOption);
    parser.addOption(gameDataOption);
    parser.addOption(embedOption);
    const QCommandLineOption keepLayoutOption(
        QStringLiteral("keep-layout"),
        QStringLiteral("Keep the layout of each input in an output of its format (and PIE version): a PIE file "
                       "unchanged byte for byte, edited with only the lines of its edits changed; KXM and OBJ with "
                       "their line ends and the spelling of their numbers."));
    parser.addOption(keepLayoutOption);
    parser.addOption(outputDirOption);
    parser.addOption(recursiveOption);
    parser.addOption(infoOption);
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("Print every warning of every file; without it, a run of several files prints one line for "
                       "each kind of warning, with the number of files and the first of them."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Print the failures only."));
    parser.addOption(verboseOption);
    parser.addOption(quietOption);
    PlacementOptions placement;
    // Placement registers its own options, which has to happen before the parse; placement.read
    // fetches their values after it.
    placement.addTo(parser);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Input (and output) files."),
                                 QStringLiteral("FILE..."));

    // parse() only reports a failure, where process() would print and exit by itself; this way
    // errors take the program's own form and exit code 2. It also means that --help and --version
    // must be handled by hand.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    // Answered before the other checks, so that help needs no files; it goes to the standard
    // output stream, unlike the help after a usage error.
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << parser.helpText().toLocal8Bit().constData();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << "orva-convert " << ORVA_VERSION << '\n';
        return 0;
    }
    QString placementProblem;
    // Read ahead of the choice of job, so a bad value is a usage error whichever job was asked
    // for.
    if (!placement.read(parser, placementProblem))
        return usageError(parser, placementProblem);

    if (parser.isSet(verboseOption) && parser.isSet(quietOption))
        return usageError(parser, QStringLiteral("--verbose and --quiet exclude each other"));
    // Left empty when neither option is given, which is not the same as Every: the batch jobs then
    // choose by the number of inputs, while the single conversion falls back to Every.
    std::optional<WarningDetail> warningDetail;
    if (parser.isSet(verboseOption))
        warningDetail = WarningDetail::Every;
    else if (parser.isSet(quietOption))
        warningDetail = WarningDetail::None;

    const QStringList files = parser.positionalArguments();
    if (parser.isSet(infoOption)) {
        // The last condition tests whether warningDetail is set, not its value, so --quiet counts
        // here although it stands for None.
        if (parser.isSet(toOption) || parser.isSet(outputDirOption) || parser.isSet(recursiveOption)
            || parser.isSet(gameDataOption) || parser.isSet(embedOption) || parser.isSet(keepLayoutOption)
            || warningDetail)
            return usageError(parser, QStringLiteral("--info cannot be combined with --to, -o, -r, --game-data-from, "
                                                     "--embed-textures, --keep-layout, --verbose or --quiet"));
        if (files.isEmpty())
            return usageError(parser, QStringLiteral("--info needs at least one FILE"));
        return printModelInfo(files, placement) ? 0 : kExitFailure;
    }
    if (parser.isSet(extractOption)) {
        if (parser.isSet(toOption) || parser.isSet(outputDirOption) || parser.isSet(recursiveOption)
            || parser.isSet(gameDataOption) || parser.isSet(embedOption) || parser.isSet(keepLayoutOption))
            return usageError(parser, QStringLiteral("--extract-textures cannot be combined with --to, -o, -r, "
                                                     "--game-data-from, --embed-textures or --keep-layout"));
        if (files.isEmpty())
            return usageError(parser, QStringLiteral("--extract-textures needs at least one FILE"));
        return extractTextures(files, parser.value(extractOption)) ? 0 : kExitFailure;
    }
    // The search folders are gone through only when embedding is asked for. No value means naming
    // the textures only, while an empty list still means embedding, with images from beside the
    // input. The explicit EmbeddedTextures gives both arms of the conditional a common type.
    const EmbeddedTextures embedded =
        parser.isSet(embedOption) ? EmbeddedTextures(searchFolderTextures(savedTextureSearchFolders())) : std::nullopt;
    const bool keepsLayout = parser.isSet(keepLayoutOption);
    if (parser.isSet(toOption)) {
        const QString format = parser.value(toOption);
        // The name is matched as a conversion name, not as a file suffix, and a null result means
        // that no format has it.
        const ModelFormat* target = modelFormatForConversionName(format.toStdString());
        if (!target)
            return usageError(parser, QStringLiteral("unknown format \"%1\"").arg(format));
        // ORIGINAL describes one model, so applying it to a whole batch would give every output
        // the same game data.
        if (parser.isSet(gameDataOption))
            return usageError(parser, QStringLiteral("--game-data-from goes with one INPUT and OUTPUT"));
        if (parser.isSet(recursiveOption)) {
            if (files.isEmpty())
                return usageError(parser, QStringLiteral("-r needs at least one FOLDER"));
            // The tree is mirrored below DIR, so unlike the plain batch there is no default place
            // for the results.
            if (!parser.isSet(outputDirOption))
                return usageError(parser, QStringLiteral("-r needs -o DIR"));
            // Progress is shown only when the standard error stream is a terminal, which keeps it
            // out of redirected logs.
            return convertTrees(files, *target, parser.value(outputDirOption), placement, isTerminal(std::cerr),
                                embedded, keepsLayout, warningDetail)
                       ? 0
                       : kExitFailure;
        }
        if (files.isEmpty())
            return usageError(parser, QStringLiteral("--to needs at least one FILE"));
        // Without -o the directory is an empty string, which makes convertFiles write each result
        // beside its input.
        return convertFiles(files, *target, parser.value(outputDirOption), placement, embedded, keepsLayout,
                            warningDetail)
                   ? 0
                   : kExitFailure;
    }
    // From here on --to is known to be absent. The options that depend on it are refused rather
    // than ignored, so that nobody finds the results in an unexpected place.
    if (parser.isSet(outputDirOption))
        return usageError(parser, QStringLiteral("-o goes with --to"));
    if (parser.isSet(recursiveOption))
        return usageError(parser, QStringLiteral("-r goes with --to"));
    // Exactly two names are needed: a third could be neither input nor output, and several inputs
    // need --to.
    if (files.size() != 2)
        return usageError(parser, QStringLiteral("expected INPUT and OUTPUT"));
    // convertFile has no parameter for the warning detail, so it is set beforehand.
    showWarnings(warningDetail.value_or(WarningDetail::Every));
    // The empty type lets OUTPUT's suffix choose the format, and without --game-data-from the
    // empty name leaves the input's own game data in place.
    return convertFile(files.at(0), files.at(1), placement, parser.value(gameDataOption), std::nullopt, embedded,
                       keepsLayout)
               ? 0
               : kExitFailure;
}
