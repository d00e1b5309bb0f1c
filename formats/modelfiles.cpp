#include "modelfiles.h"

#include "loadcheck.h"
#include "objsavecheck.h"
#include "pieload.h"
#include "piemodel.h"
#include "piesavecheck.h"
#include "savecheck.h"
#include "streamcapture.h"
#include "stringoutput.h"
#include "threedsexport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fstream>
#include <iostream>

#include <unistd.h>

namespace {

bool readByType(ModelFileType type, std::istream& in, const std::string& path, KXM& model)
{
    switch (type) {
    case ModelFileType::Kxm:
        return model.read(in);
    case ModelFileType::ThreeDs:
        return model.importFrom3ds(path);
    case ModelFileType::Obj:
        return model.importFromOBJ(in);
    case ModelFileType::Pie:
        return loadPieModel(in, model);
    }
    return false;
}

// Runs a format's writer into memory once its preflight found no problem.
template <typename Writer>
bool serializeIfSavable(std::string preflightProblem, Writer writer, std::string& bytes, std::string& problem)
{
    problem = std::move(preflightProblem);
    if (!problem.empty())
        return false;
    bytes.clear();
    StringOutput out(bytes);
    writer(out);
    return true;
}

// The file's bytes in the chosen format, or the reason why the model cannot be stored so.
bool serializeByType(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem)
{
    switch (type) {
    case ModelFileType::Kxm:
        return serializeIfSavable(kxmSaveProblem(model), [&model](std::ostream& out) { model.write(out); }, bytes, problem);
    case ModelFileType::Obj:
        return serializeIfSavable(objSaveProblem(model), [&model](std::ostream& out) { model.exportToOBJ(out); }, bytes,
                                  problem);
    case ModelFileType::Pie: {
        Pie3Model converted;
        return serializeIfSavable(pieSaveProblem(model, converted),
                                  [&converted](std::ostream& out) { converted.write(out); }, bytes, problem);
    }
    case ModelFileType::ThreeDs: {
        problem = threeDsSaveProblem(model);
        if (!problem.empty())
            return false;
        if (!threeDsFileBytes(model, bytes)) {
            problem = "lib3ds cannot write the model";
            return false;
        }
        return true;
    }
    }
    return false;
}

// Write permission as the mode bits give it. Root passes every access check, so a file or
// folder that nobody may write is taken as read-only for root too.
bool isWritableForSaving(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isWritable())
        return false;
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return geteuid() != 0 || (info.permissions() & anyWrite);
}

} // namespace

ModelFileType modelFileType(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).completeSuffix().toLower();
    if (suffix == QLatin1String("kxm"))
        return ModelFileType::Kxm;
    if (suffix == QLatin1String("3ds"))
        return ModelFileType::ThreeDs;
    if (suffix == QLatin1String("obj"))
        return ModelFileType::Obj;
    return ModelFileType::Pie;
}

const char* modelFileTypeName(ModelFileType type)
{
    switch (type) {
    case ModelFileType::Kxm:
        return "KXM";
    case ModelFileType::ThreeDs:
        return "3DS";
    case ModelFileType::Obj:
        return "OBJ";
    case ModelFileType::Pie:
        return "PIE";
    }
    return "?";
}

bool loadModelFile(const QString& fileName, KXM& model)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;

    const std::string path = info.absoluteFilePath().toLocal8Bit().toStdString();
    const ModelFileType type = modelFileType(fileName);
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!readByType(type, in, path, model))
        return false;

    std::string problem;
    if (!checkLoadedModel(model, problem)) {
        std::cerr << "loadModelFile - " << problem << '\n';
        return false;
    }
    return true;
}

bool loadModelFile(const QString& fileName, KXM& model, std::string& messages)
{
    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    const bool loaded = loadModelFile(fileName, model);
    messages = output.text() + errors.text();
    return loaded;
}

SaveResult saveModelFile(const QString& fileName, const KXM& model)
{
    SaveResult result;
    std::string bytes;
    std::string problem;
    if (!serializeByType(modelFileType(fileName), model, bytes, problem)) {
        result.error = QString::fromStdString(problem);
        return result;
    }

    const QFileInfo target(fileName);
    if (target.exists() && !isWritableForSaving(target.absoluteFilePath())) {
        result.error = QStringLiteral("the file is read-only");
        return result;
    }
    if (!isWritableForSaving(target.absolutePath())) {
        result.error = QStringLiteral("the folder is read-only");
        return result;
    }

    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
