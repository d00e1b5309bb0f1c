#include "conversion.h"

#include "heaptuning.h"
#include "modelfiles.h"
#include "reporting.h"
#include "unkeptdata.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

bool convertFile(const QString& input, const QString& output, const QStringList& runInputs)
{
    KXM model;
    if (!loadForCommand(input, model))
        return false;
    releaseFreedMemory();
    const SaveResult saved = saveModelFile(output, model, runInputs + QStringList{QFileInfo(input).absoluteFilePath()});
    if (!saved.ok) {
        reportFailure(output, saved.error);
        return false;
    }
    for (const std::string& unkept : unkeptData(model, modelFileType(output)))
        reportWarning(output, QString::fromStdString(unkept));
    for (const QString& warning : saved.warnings)
        reportWarning(output, warning);
    return true;
}

bool convertFiles(const QStringList& inputs, const QString& format, const QString& outputDir)
{
    QSet<QString> inputPaths;
    for (const QString& input : inputs)
        inputPaths.insert(QFileInfo(input).absoluteFilePath());

    QSet<QString> written;
    bool allSucceeded = true;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        // The base name stops at the first full stop, so the output's complete suffix is the
        // format asked for (tank.body.pie becomes tank.obj, not tank.body.obj, a PIE name).
        const QDir folder = outputDir.isEmpty() ? info.absoluteDir() : QDir(outputDir);
        const QString output = QFileInfo(folder.filePath(info.baseName() + '.' + format)).absoluteFilePath();
        if (inputPaths.contains(output)) {
            reportFailure(input, QStringLiteral("the output %1 would replace an input file").arg(output));
            allSucceeded = false;
            continue;
        }
        if (written.contains(output)) {
            reportFailure(input, QStringLiteral("the output %1 was already written in this run").arg(output));
            allSucceeded = false;
            continue;
        }
        if (convertFile(input, output, inputPaths.values()))
            written.insert(output);
        else
            allSucceeded = false;
    }
    return allSucceeded;
}
