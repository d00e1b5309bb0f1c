#pragma once

#include "geometry.h"
#include "modelformats.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Asks before a save that would drop part of the model: lists the losses (what the target
// format cannot hold) and offers Save and Cancel. True at once, asking nothing, when the list
// is empty; otherwise true only when the user chose Save.
bool confirmLossySave(QWidget* parent, const QString& fileName, const QStringList& losses);

// Asks before a PIE 3 save replaces a PIE 2 file: the losses of PIE 3 and the line that says
// so (versionChange), with "Save as PIE 3", "Save as PIE 2" and Cancel. The format chosen, or
// nothing when the user cancelled.
std::optional<ModelFileType> askPieVersion(QWidget* parent, const QString& fileName, const QStringList& losses,
                                           const QString& versionChange);

// What a scale preview with a factor of 0 does to the saved points: "the scale 0 on Y puts
// every point in one plane"; empty when no factor is 0.
QString collapsingScale(const Vertex<float>& factors);
