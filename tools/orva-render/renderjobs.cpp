/*
 * Turns lists of files or folders into render jobs and carries them out, as one PNG per job or as
 * one sheet. A job carries its output path before anything is drawn; drawJob then makes its image
 * and reports warnings and failures, and writePng stores the result, for a sheet after
 * composeSheet has joined the images. A failed job is counted and the run goes on. Progress and
 * messages share standard error, so a flag at file scope tells whether a progress line must be
 * erased before a message is printed.
 */
#include "renderjobs.h"

#include "modelpicture.h"
#include "modeltree.h"
#include "sheet.h"
#include "texturesearch.h"
#include "viewlighting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <iostream>

namespace {

// True while the last thing on standard error is a progress line, which has no newline of its own.
bool g_hasProgressLine = false;

void endProgressLine()
{
    // The escape sequence goes out only after a progress line, so a run without progress never
    // prints it.
    if (g_hasProgressLine)
        std::cerr << "\r\033[K" << std::flush;
    g_hasProgressLine = false;
}

void showProgress(int done, int total, const QString& fileName)
{
    // Returning to the line start and erasing it keeps the tail of a longer name from showing
    // behind a shorter one. done counts from 0, so the first of 12 jobs shows as 1/12.
    std::cerr << "\r\033[Korva-render: " << done + 1 << '/' << total << ' ' << fileName.toLocal8Bit().constData()
              << std::flush;
    g_hasProgressLine = true;
}

QString pictureName(const QFileInfo& input)
{
    const QString name = input.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts a hidden name, not a suffix: ".pie" becomes ".pie.png", not
    // ".png".
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".png");
}

// The same file, also under another name or through a link; a file not there yet is its path.
QString fileIdentity(const QString& fileName)
{
    // canonicalFilePath is empty for a file that does not exist, which would make all missing
    // outputs look the same.
    const QFileInfo info(fileName);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

ModelPicture drawJob(OffscreenView& view, const RenderJob& job, const PictureChoices& choices)
{
    // Looked up once, at the first job, and kept for the rest of the run.
    static const QStringList searchFolderFiles = searchFolderTextures(savedTextureSearchFolders());
    ModelPicture picture = drawModelFile(view, job.input, choices, searchFolderFiles);
    for (const QString& warning : picture.warnings)
        reportProblem(job.input, QStringLiteral("warning: ") + warning);
    if (picture.image.isNull())
        reportProblem(job.input, picture.failure);
    return picture;
}

} // namespace

void reportProblem(const QString& fileName, const QString& text)
{
    endProgressLine();
    std::cerr << "orva-render: " << fileName.toLocal8Bit().constData() << ": " << text.toLocal8Bit().constData()
              << '\n';
}

QVector<RenderJob> jobsForFiles(const QStringList& files, const QString& outputDir)
{
    QVector<RenderJob> jobs;
    for (const QString& file : files) {
        const QFileInfo input(file);
        jobs.push_back({file, QDir(outputDir).filePath(pictureName(input)), input.fileName()});
    }
    return jobs;
}

TreeJobs jobsForTrees(const QStringList& folders, const QString& outputDir)
{
    TreeJobs tree;
    const FileKind outputFolder = fileKind(QFile::encodeName(outputDir).toStdString());
    for (const QString& folder : folders) {
        TreeRoot root;
        QString problem;
        if (!treeRoot(folder, root, problem)) {
            // A folder that cannot be used is noted and the remaining ones are still walked.
            tree.failures.push_back({folder, problem});
            continue;
        }
        const QDir from(root.path);
        // FOLDER is the given folder's own name (an archive's without its suffix), so that two
        // folders of a run never share outputs.
        const QDir into(QDir(outputDir).filePath(root.name));
        const ModelTree models = modelTreeOf(root, outputFolder);
        tree.skipped += models.skipped;
        for (const ModelTree::Failure& failure : models.failures)
            tree.failures.push_back({treePath(root, failure.path), failure.reason});
        for (const QString& file : models.models) {
            const QFileInfo relative(file);
            // The label is the path within the tree, so models of the same name in different
            // subfolders can be told apart on a sheet. For a file at the top, relative.path() is
            // ".", which leaves the folder as it is.
            tree.jobs.push_back({from.filePath(file), QDir(into.filePath(relative.path())).filePath(pictureName(relative)),
                                 file});
        }
    }
    return tree;
}

bool writePng(const QImage& image, const QString& fileName, QString& problem)
{
    const QFileInfo output(fileName);
    if (!QDir().mkpath(output.absolutePath())) {
        problem = QStringLiteral("the folder %1 cannot be made").arg(output.absolutePath());
        return false;
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file that takes the final name only in commit. Returning
    // before that drops it, and an older picture of that name stays.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        problem = QStringLiteral("cannot be written: %1").arg(file.errorString());
        return false;
    }
    return true;
}

RenderCounts renderJobs(OffscreenView& view, const QVector<RenderJob>& jobs, const PictureChoices& choices,
                        bool showsProgress)
{
    RenderCounts counts;
    QSet<QString> written;
    for (int i = 0; i < jobs.size(); ++i) {
        const RenderJob& job = jobs[i];
        if (showsProgress)
            showProgress(i, static_cast<int>(jobs.size()), job.input);
        // Compared before drawing, so a refused job costs no rendering. With one output folder,
        // a/tank.pie and b/tank.pie both lead to tank.png, and the second is refused.
        const QString output = fileIdentity(job.output);
        if (output == fileIdentity(job.input) || written.contains(output)) {
            reportProblem(job.input, output == fileIdentity(job.input)
                                         ? QStringLiteral("the picture would replace the model file itself")
                                         : QStringLiteral("%1 is the picture of an earlier file").arg(job.output));
            ++counts.failed;
            continue;
        }
        const ModelPicture picture = drawJob(view, job, choices);
        QString problem;
        if (picture.image.isNull()) {
            ++counts.failed;
        } else if (!writePng(picture.image, job.output, problem)) {
            reportProblem(job.output, problem);
            ++counts.failed;
        } else {
            // Entered only after a successful write, so a job that failed does not block its
            // output name for a later one.
            written.insert(output);
            ++counts.rendered;
        }
    }
    // The last progress line has to go before the caller prints anything more to the terminal.
    endProgressLine();
    return counts;
}

RenderCounts renderSheet(OffscreenView& view, const QVector<RenderJob>& jobs, const PictureChoices& choices,
                         const QString& sheetFile, bool showsProgress)
{
    RenderCounts counts;
    QVector<SheetCell> cells;
    for (int i = 0; i < jobs.size(); ++i) {
        if (showsProgress)
            showProgress(i, static_cast<int>(jobs.size()), jobs[i].input);
        const ModelPicture picture = drawJob(view, jobs[i], choices);
        ++(picture.image.isNull() ? counts.failed : counts.rendered);
        // Added even when the image is null, so that cells keep the order and number of the jobs.
        cells.push_back({jobs[i].label, picture.image});
    }
    endProgressLine();
    // An invalid colour means that none was chosen. The transparent background is a valid colour
    // with alpha 0 and is kept.
    const QColor background = choices.view.background.isValid() ? choices.view.background : defaultViewBackground();
    const QImage sheet = composeSheet(cells, choices.view.size, background);
    QString problem;
    if (sheet.isNull())
        problem = QStringLiteral("a sheet of %1 pictures of that size is too large; choose a smaller --size").arg(jobs.size());
    if (!problem.isEmpty() || !writePng(sheet, sheetFile, problem)) {
        reportProblem(sheetFile, problem);
        // Without the sheet no picture has reached the user, so jobs that were drawn count as
        // failed too: 8 rendered and 2 failed become 0 and 10.
        counts.failed = static_cast<std::size_t>(jobs.size());
        counts.rendered = 0;
    }
    return counts;
}
