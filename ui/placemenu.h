#pragma once

#include "mesh.h"
#include "translatedmenu.h"

#include <QList>

class QAction;

// Model > Place: the edits that put the whole model where the game wants it. "Move..." asks
// for the offset; the turns go in quarter turns about an axis; "Z Up -> Y Up" turns a model
// whose height is z upright; the centring and the floor move it by its own bounds. The menu
// only asks: the window makes each request one undoable edit.
class PlaceMenu : public TranslatedMenu {
    Q_OBJECT

public:
    explicit PlaceMenu(QWidget* parent);

    // The commands that need no numbers, in menu order, for the transform dock's buttons: the
    // turns (+90, -90 and 180 degrees about x, then y, then z) and the others.
    QList<QAction*> turnActions() const { return m_turnActions; }
    QList<QAction*> otherActions() const { return m_otherActions; }

signals:
    void moveRequested(const Vertex<float>& offset);
    void turnRequested(MeshAxis axis, int quarterTurns);
    void zUpRequested();
    void centreRequested(bool alsoHeight);
    void floorRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QAction* addCommand(const char* objectName, const char* text, QList<QAction*>& into);
    void askForOffset();

    QList<QAction*> m_turnActions;
    QList<QAction*> m_otherActions;
};
