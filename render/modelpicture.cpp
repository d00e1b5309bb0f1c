/*
 * Renders a model or unit file into one image through an OffscreenView, collecting warnings on the
 * way. A unit file is first read for the model it names; from there both kinds take one path:
 * load, find textures, attach to the view, frame the scene, set the clock, draw. A failure leaves
 * the image null and puts its reason in the result. The model, drawing and parts are locals, but
 * the view may keep their textures cached for the next picture.
 */
#include "modelpicture.h"

#include "animationframes.h"
#include "attachments.h"
#include "modeldrawing.h"
#include "modelfiles.h"
#include "offscreenview.h"
#include "previewscale.h"
#include "qkxm.h"
#include "texturesearch.h"
#include "unitassembly.h"
#include "unitfile.h"

#include <QFileInfo>

namespace {

// simplified() folds line breaks and runs of spaces into single spaces and trims the ends, so
// "bad\n  header\n" becomes "bad header".
QString oneLine(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str()).simplified();
}

} // namespace

ModelPicture drawModelFile(OffscreenView& view, const QString& fileName, const PictureChoices& choices,
                           const QStringList& searchFolderTextures)
{
    ModelPicture picture;
    // A unit is drawn as its model with the parts on it.
    Unit unit;
    const bool isUnit = isUnitFileName(fileName);
    if (isUnit) {
        QString problem;
        if (!readUnitFile(fileName, unit, problem)) {
            picture.failure = problem;
            return picture;
        }
    }
    const QString modelFile = isUnit ? unitAbsolutePath(fileName, unit.model) : fileName;
    KXM model;
    LoadReport report;
    // Only a unit can end here: for any other file modelFile is fileName, which has just failed
    // the same test.
    if (isUnitFileName(modelFile)) {
        picture.failure = QStringLiteral("the unit's model is another unit file");
        return picture;
    }
    if (!loadModelFile(modelFile, model, report)) {
        picture.failure = oneLine(report.oneLine());
        if (picture.failure.isEmpty())
            picture.failure = QFileInfo::exists(modelFile) ? QStringLiteral("the file could not be read")
                                                           : QStringLiteral("no such file");
        if (isUnit)
            picture.failure = QStringLiteral("%1: %2").arg(unit.model, picture.failure);
        return picture;
    }
    for (const ReportMessage& warning : report.warnings)
        picture.warnings << oneLine(warning.shown());

    const PreviewScale noPreview;
    // The drawing keeps references to the model and the preview, so both are declared before it
    // and outlive it.
    ModelDrawing drawing(model, noPreview);
    view.attach(drawing);
    // Takes the model and its file as arguments because attachUnitParts gets this function as
    // well; the file's own folder is passed along with the search folders.
    const auto findTextures = [&](const KXM& drawn, const QString& drawnFile) {
        QMap<kxm_texture_type_t, QString> found;
        const QMap<kxm_texture_type_t, QString> names = textureNames(drawn);
        for (auto name = names.cbegin(); name != names.cend(); ++name) {
            const QString path = findTextureFile(searchFolderTextures, QFileInfo(drawnFile).absolutePath(), name.value());
            if (path.isEmpty())
                picture.warnings << QStringLiteral("texture %1 not found").arg(name.value());
            else
                found.insert(name.key(), path);
        }
        return found;
    };
    const QMap<kxm_texture_type_t, QString> textures = findTextures(model, modelFile);
    for (auto texture = textures.cbegin(); texture != textures.cend(); ++texture)
        drawing.loadTexture(texture.key(), texture.value());
    Attachments parts(drawing);
    view.attach(parts);
    if (isUnit)
        picture.warnings += attachUnitParts(unit, fileName, parts, findTextures);
    drawing.setShading(choices.shading);
    if (choices.teamColour.isValid())
        drawing.setTeamColour(choices.teamColour);
    // The window frames a model (with the parts of a unit) as it opens it, at the first frame,
    // and keeps that frame while the transport moves on.
    view.frameScene(parts);
    // Frames count from 1 and the clock from 0: frame 1 is 0 ms, frame 4 is three steps. A frame
    // below 1 gives a negative time, which the drawing takes as 0.
    drawing.setElapsedMs(static_cast<long long>(choices.frame - 1) * animationStepMs(model));
    picture.image = view.draw(drawing, choices.view, &parts);
    if (picture.image.isNull())
        picture.failure = QStringLiteral("OpenGL cannot draw a picture of %1 x %2 pixels here")
                              .arg(choices.view.size.width())
                              .arg(choices.view.size.height());
    // The parts give their textures back to the view as they go, after this.
    view.detach(drawing);
    return picture;
}
