#pragma once

#include "edits/modelchange.h"
#include "kxm.h"

#include <QCommandLineOption>
#include <QString>

#include <functional>
#include <vector>

// The options that edit what the game reads of every model read: --type, --connector-add,
// --connector-move, --connector-remove, --event-add and --event-remove. Levels count from 1
// and connectors from 0, positions are X,Y,Z with Y the height, as --info prints them.
std::vector<QCommandLineOption> editingOptions();
bool isEditingOption(const QString& name);
// The edit the option's value asks for; false with the usage problem. A level or connector
// the model lacks is the edit's refusal, named with the option.
bool readEditingStep(
    const QString& name, const QString& value, std::function<EditResult(KXM&)>& step, QString& problem);
