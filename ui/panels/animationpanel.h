#pragma once

#include <QDockWidget>

class ModelEditor;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTableWidget;

// A level's ANIMOBJECT block: whether it has one, its time (milliseconds a keyframe shows)
// and cycles (plays, 0 forever), and its keyframes, one row each: the frame number, the
// translation in model units and the rotation in degrees about x, y (height) and z, as the
// view plays them (the file holds thousandths), and the scale factors (negative hides the
// level). Keyframes are added, duplicated, removed and edited in their cells; Make Flip-Book
// gives every level a block that shows level N alone at the transport's frame N, with the
// time and cycles above. Every change is one undo step.
class AnimationPanel : public QDockWidget {
    Q_OBJECT

public:
    AnimationPanel(ModelEditor* editor, QWidget* parent);

public slots:
    void showAnimation();

private:
    int level() const;
    int selectedRow() const;
    void cellEdited(int row, int column);
    void timingEdited();
    void selectRow(int row);
    // After an edit of the panel's own: the rows again, with the row selected.
    void showSelecting(int row);

    ModelEditor* m_editor;
    QComboBox* m_level;
    QCheckBox* m_hasBlock;
    QDoubleSpinBox* m_time;
    QDoubleSpinBox* m_cycles;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_duplicate;
    QPushButton* m_remove;
    QPushButton* m_flipBook;
    bool m_isFilling = false;
};
