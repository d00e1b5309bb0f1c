#pragma once

#include "edits/modelchange.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QKXM;
class QUndoStack;

// The window's side of the model's edits (edits/modelchange.h): each edit made through
// apply() is one step of the undo stack under the edit's name, so it marks the model
// modified, and its undo and redo put the change back and forward through the model, which
// announces them (QKXM::modelEdited). The panels make their edits here.
class ModelEditor : public QObject {
    Q_OBJECT

public:
    ModelEditor(QKXM& model, QUndoStack& undoStack, QObject* parent);

    // Runs before every edit: the window turns a pending scale preview into an edit of its own
    // first, so that the edit sees the meshes as they are shown.
    void setPreparation(std::function<void()> prepare) { m_prepare = std::move(prepare); }

    const QKXM& model() const { return m_model; }
    // True when the edit was made (an edit that changes nothing is made and stacked too).
    bool apply(const std::function<EditResult(KXM&)>& edit);

signals:
    // The reason an edit was refused, for the status bar; the model stayed as it was.
    void refused(const QString& reason);
    // What an edit that was made wants said.
    void warned(const QStringList& warnings);

private:
    QKXM& m_model;
    QUndoStack& m_undoStack;
    std::function<void()> m_prepare;
};
