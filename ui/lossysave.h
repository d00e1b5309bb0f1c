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

// Asks before a PIE 3 save replaces a PIE 2 file whether to write PIE 3 or keep PIE 2, with
// "Save as PIE 3", "Save as PIE 2" and Cancel, listing what each answer loses: pie3Losses
// (with the line that says the file becomes PIE 3) and pie2Losses. The format chosen, or
// nothing when the user cancelled; the answer needs no further question.
std::optional<ModelFileType> askPieVersion(QWidget* parent, const QString& fileName, const QStringList& pie3Losses,
                                           const QStringList& pie2Losses);

// What a scale preview with a factor of 0 does to the saved points: "the scale 0 on Y puts
// every point in one plane"; empty when no factor is 0.
QString collapsingScale(const Vertex<float>& factors);
