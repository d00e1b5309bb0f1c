#pragma once

#include "pictureoptions.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>

class OffscreenView;

// One picture to make: the model file, the PNG it becomes, and the name a sheet labels it with.
struct RenderJob {
    QString input;
    QString output;
    QString label;
};

// The jobs of a list of files: each into outputDir as its name with the last suffix replaced
// by .png (tank.body.pie becomes tank.body.png).
QVector<RenderJob> jobsForFiles(const QStringList& files, const QString& outputDir);

// The jobs of every model file under each folder (by its suffix), the tree kept under
// outputDir as conversions keep it: FOLDER/sub/tank.pie becomes outputDir/FOLDER/sub/tank.png.
// Folders that are none, or cannot be read, are failures with their reason; the output folder
// is not entered when it lies inside; the other files are counted as skipped.
struct TreeJobs {
    struct Failure {
        QString path;
        QString reason;
    };
    QVector<RenderJob> jobs;
    QVector<Failure> failures;
    std::size_t skipped = 0;
};
TreeJobs jobsForTrees(const QStringList& folders, const QString& outputDir);

// What a run made of its jobs.
struct RenderCounts {
    std::size_t rendered = 0;
    std::size_t failed = 0;
};

// Draws and writes every job's picture, reporting each failure and warning on the standard
// error stream ("orva-render: FILE: reason"); an output that an earlier job of the run
// writes, or that is the input itself, is refused. With showsProgress a line tells which file
// is drawn.
RenderCounts renderJobs(OffscreenView& view, const QVector<RenderJob>& jobs, const PictureChoices& choices,
                        bool showsProgress);

// Draws every job's model into one sheet written to sheetFile; a model that fails keeps its
// cell, labelled, and is reported.
RenderCounts renderSheet(OffscreenView& view, const QVector<RenderJob>& jobs, const PictureChoices& choices,
                         const QString& sheetFile, bool showsProgress);

// Writes the image as a PNG, replacing the file only once complete; false with the reason.
bool writePng(const QImage& image, const QString& fileName, QString& problem);

// "orva-render: FILE: text" on the standard error stream.
void reportProblem(const QString& fileName, const QString& text);
