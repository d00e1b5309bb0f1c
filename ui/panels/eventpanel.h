#pragma once

#include <QDockWidget>

class ModelEditor;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The model's EVENT lines in file order, each a number and a file name: editing a cell changes
// the line, Add appends the number and file given below, Remove takes the selected line out.
// Every change is one undo step.
class EventPanel : public QDockWidget {
    Q_OBJECT

public:
    EventPanel(ModelEditor* editor, QWidget* parent);

public slots:
    void showEvents();

private:
    void cellEdited(int row, int column);

    ModelEditor* m_editor;
    QTableWidget* m_table;
    QSpinBox* m_number;
    QLineEdit* m_file;
    QPushButton* m_add;
    QPushButton* m_remove;
    bool m_isFilling = false;
};
