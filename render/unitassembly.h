#pragma once

#include "attachments.h"
#include "unitfile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The slots and image files a part is drawn with, found for the part's model and its file.
using PartTextureFinder = std::function<QMap<kxm_texture_type_t, QString>(const KXM& model, const QString& fileName)>;

// Loads the unit's parts (its file at unitFileName) and adds them to attachments, each after
// the part that carries it. Returns one line per part left out (its file missing or not a
// model, with the parts it carries) or whose mount its carrier lacks (added, not placed).
QStringList attachUnitParts(const Unit& unit, const QString& unitFileName, Attachments& attachments,
                            const PartTextureFinder& findTextures);

// Why the attachments make no unit to write: "" when they do, else the first part whose
// connector was removed (a unit names a mount by its number, and that number is now another
// connector's or none).
QString unitProblem(const Attachments& attachments);

// The unit the attachments make with the model at modelFile, its files named relative to
// unitFileName; members read from a unit file before (kept) and with each part are kept.
Unit unitOfAttachments(const Attachments& attachments, const QString& unitFileName, const QString& modelFile,
                       const QJsonObject& kept);
