/*
 * Two helpers for widgets that the caller owns: one refills a box of levels, the other sets a
 * table to work by whole rows.
 */
#include "panels/panelparts.h"

#include "kxm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

void showLevelChoice(QComboBox* levels, const KXM& model)
{
    const QSignalBlocker quiet(levels);
    // Read before clear, which resets the index to -1.
    const int chosen = levels->currentIndex();
    levels->clear();
    for (int i = 0; i < model.meshCount(); ++i)
        levels->addItem(QCoreApplication::translate("LevelChoice", "%1 [%2]")
                            .arg(i + 1)
                            .arg(QString::fromLatin1(model.getMesh(i).getName().c_str())));
    // The choice is kept by number, not by name: index 3 with three levels left becomes 0.
    levels->setCurrentIndex(chosen >= 0 && chosen < model.meshCount() ? chosen : 0);
}

void setUpRowTable(QTableWidget* table, const QStringList& headers)
{
    // Labels go only to columns the table already has, so the caller sets their number first.
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}
