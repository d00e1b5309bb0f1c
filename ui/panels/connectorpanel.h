#pragma once

#include "geometry.h"

#include <QDockWidget>

#include <utility>
#include <vector>

class ConnectorPicking;
class ModelEditor;
class OffsetFields;
class QComboBox;
class QPushButton;
class QTableWidget;

// The connectors of the levels shown: a row each with its level (from 1), its number N (from
// 0, the number the game mounts by) and its x, y (height) and z in model units. Editing a
// cell moves the connector; Add puts one at the numbers below on the chosen level, Add by
// Click at the point clicked in the view; Delete removes the selected one, Up and Down change
// its number. The selected connector is marked in the view. Every change is one undo step.
class ConnectorPanel : public QDockWidget {
    Q_OBJECT

public:
    ConnectorPanel(ModelEditor* editor, ConnectorPicking* picking, QWidget* parent);

public slots:
    // Lists the connectors again: after every change of the model and of the levels shown.
    void showConnectors();

private:
    // The level and connector of the selected row; {-1, -1} for none.
    std::pair<int, int> selected() const;
    void select(int level, int connector);
    // After an edit of the panel's own: the rows again, with the connector selected.
    void showSelecting(int level, int connector);
    void cellEdited(int row, int column);
    void addAt(const Vertex<float>& position);
    void shiftSelected(int offset);
    void selectionChanged();

    ModelEditor* m_editor;
    ConnectorPicking* m_picking;
    QComboBox* m_level;
    QTableWidget* m_table;
    OffsetFields* m_position;
    QPushButton* m_add;
    QPushButton* m_addByClick;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
    // The level and connector of each row.
    std::vector<std::pair<int, int>> m_rows;
    bool m_isFilling = false;
};
