#include "modelfiles.h"

#include "loadcheck.h"
#include "modelbytes.h"
#include "streamcapture.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fstream>
#include <iostream>
#include <streambuf>

#include <unistd.h>

namespace {

// The 3DS import opens the file itself, to tell a file it cannot open from a damaged one.
bool readByType(ModelFileType type, std::istream& in, const std::string& path, KXM& model)
{
    if (type == ModelFileType::ThreeDs)
        return model.importFrom3ds(path);
    return readModel(type, in, model);
}

// Hands everything written straight to the device, so that a file's text is never held
// whole; the writers already pass it on in large pieces. It seeks, so that the 3DS writer can
// fill in chunk lengths in place.
class DeviceBuffer : public std::streambuf {
public:
    explicit DeviceBuffer(QIODevice& device) : m_device(device) {}

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        const qint64 base = direction == std::ios_base::beg ? 0
                            : direction == std::ios_base::cur ? m_device.pos()
                                                              : m_device.size();
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        return m_device.seek(position) ? position : pos_type(off_type(-1));
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        return m_device.write(data, count) == count ? count : 0;
    }

private:
    QIODevice& m_device;
};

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
    const ModelFormat* format = modelFormatForSuffix(QFileInfo(fileName).completeSuffix().toStdString());
    return format ? format->type : ModelFileType::Pie;
}

QStringList modelFileFilters()
{
    QStringList filters;
    for (const ModelFormat& format : modelFormats()) {
        QStringList patterns;
        for (const char* suffix : format.suffixes)
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
        filters << QStringLiteral("%1 (%2)").arg(QLatin1String(format.filterName), patterns.join(' '));
    }
    return filters;
}

QString modelFilePatterns()
{
    QStringList patterns;
    for (const ModelFormat& format : modelFormats()) {
        for (const char* suffix : format.suffixes)
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
    }
    return patterns.join(' ');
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
    std::string problem;
    const ModelWriter writer = modelWriter(modelFileType(fileName), model, problem);
    if (!writer) {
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
    DeviceBuffer buffer(file);
    std::ostream out(&buffer);
    if (!writer(out, problem)) {
        result.error = out ? QString::fromStdString(problem) : file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!out) {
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
