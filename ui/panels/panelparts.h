#pragma once

#include <QStringList>

class KXM;
class QComboBox;
class QTableWidget;

// What the game-data panels build alike.

// Lists the model's levels ("2 [name]", numbered from 1) without signalling, keeping the one
// chosen while the model still has it, else choosing the first.
void showLevelChoice(QComboBox* levels, const KXM& model);
// A table of whole rows, one selected at a time, under the headers.
void setUpRowTable(QTableWidget* table, const QStringList& headers);
