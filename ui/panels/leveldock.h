#pragma once

#include <QDockWidget>

class ModelEditor;
class QKXM;
class QListWidget;
class QPushButton;

// The levels of the model, each with a check box: the view draws the checked ones (all of
// them after every change of the mesh list) and the statistics count them.
class LevelDock : public QDockWidget {
    Q_OBJECT

public:
    LevelDock(QKXM* model, QWidget* parent);

    // Adds the buttons that edit the list through the editor, each one undo step: Add (an
    // empty level at the end), Duplicate, Delete, Up and Down for the selected level, and
    // Merge for two selected levels (the later one into the earlier), and Move Selection to
    // New Level for the triangles selected in the view or the UV layout, which stay selected
    // in their new level. A level takes its connectors and ANIMOBJECT block along.
    void addEditButtons(ModelEditor* editor);

signals:
    // A level was shown or hidden.
    void levelsChanged();

public slots:
    void setMeshCount(int count, const QStringList& names);

private:
    // The selected rows, in order.
    QList<int> selectedLevels() const;
    void updateButtons();
    void selectLevel(int level);

    QKXM* m_model;
    QListWidget* m_levels;
    ModelEditor* m_editor = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_merge = nullptr;
    QPushButton* m_moveSelection = nullptr;
};
