#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks before a save that would drop part of the model: lists the losses (what the target
// format cannot hold) and offers Save and Cancel. True at once, asking nothing, when the list
// is empty; otherwise true only when the user chose Save.
bool confirmLossySave(QWidget* parent, const QString& fileName, const QStringList& losses);
