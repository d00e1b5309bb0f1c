#pragma once

#include <QDockWidget>

class QKXM;
class QListWidget;

// The levels of the model, each with a check box: the view draws the checked ones (all of
// them after every change of the mesh list) and the statistics count them.
class LevelDock : public QDockWidget {
    Q_OBJECT

public:
    LevelDock(QKXM* model, QWidget* parent);

signals:
    // A level was shown or hidden.
    void levelsChanged();

public slots:
    void setMeshCount(int count, const QStringList& names);

private:
    QKXM* m_model;
    QListWidget* m_levels;
};
