#include "modelpicture.h"

#include "animationframes.h"
#include "modeldrawing.h"
#include "modelfiles.h"
#include "offscreenview.h"
#include "previewscale.h"
#include "qkxm.h"
#include "texturesearch.h"

#include <QFileInfo>

namespace {

QString oneLine(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str()).simplified();
}

} // namespace

ModelPicture drawModelFile(OffscreenView& view, const QString& fileName, const PictureChoices& choices,
                           const QStringList& searchFolderTextures)
{
    ModelPicture picture;
    KXM model;
    LoadReport report;
    if (!loadModelFile(fileName, model, report)) {
        picture.failure = oneLine(report.oneLine());
        if (picture.failure.isEmpty())
            picture.failure = QFileInfo::exists(fileName) ? QStringLiteral("the file could not be read")
                                                          : QStringLiteral("no such file");
        return picture;
    }
    for (const ReportMessage& warning : report.warnings)
        picture.warnings << oneLine(warning.shown());

    const PreviewScale noPreview;
    ModelDrawing drawing(model, noPreview);
    view.attach(drawing);
    const QString folder = QFileInfo(fileName).absolutePath();
    const QMap<kxm_texture_type_t, QString> names = textureNames(model);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        const QString path = findTextureFile(searchFolderTextures, folder, name.value());
        if (path.isEmpty())
            picture.warnings << QStringLiteral("texture %1 not found").arg(name.value());
        else
            drawing.loadTexture(name.key(), path);
    }
    drawing.setShading(choices.shading);
    if (choices.teamColour.isValid())
        drawing.setTeamColour(choices.teamColour);
    // The window frames a model as it opens it, at the first frame, and keeps that frame while
    // the transport moves on.
    view.frameScene(drawing);
    drawing.setElapsedMs(static_cast<long long>(choices.frame - 1) * animationStepMs(model));
    picture.image = view.draw(drawing, choices.view);
    if (picture.image.isNull())
        picture.failure = QStringLiteral("OpenGL cannot draw a picture of %1 x %2 pixels here")
                              .arg(choices.view.size.width())
                              .arg(choices.view.size.height());
    view.detach(drawing);
    return picture;
}
