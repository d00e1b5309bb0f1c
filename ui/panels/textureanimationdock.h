#pragma once

#include "gamedata.h"
#include "triangleselection.h"

#include <QDockWidget>
#include <QSize>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class ModelEditor;
class QKXM;
class TextureAnimationFields;

// The texture animations of one mesh: a row each with its triangles, frames, rate and frame
// size, the chosen one's numbers editable below (frame sizes in page pixels and as fractions
// of the page), and the edits that take the selected triangles: a new animation of them, added
// to the chosen one, taken out of theirs; the chosen animation removed, or its triangles
// selected. Each edit goes through the editor, one undo step with its name.
class TextureAnimationDock : public QDockWidget {
    Q_OBJECT

public:
    TextureAnimationDock(ModelEditor& editor, QWidget* parent);

    // The mesh shown (-1 without meshes) and the chosen animation's row (-1 for none).
    int shownMesh() const;
    int chosenAnimation() const;

signals:
    // The chosen animation's triangles, for the UV layout (mesh -1: none).
    void animatedTrianglesChosen(int mesh, const std::vector<int>& triangles);
    void selectionRequested(const TriangleSelection& selection);

public slots:
    // Reads the meshes, their animations and the page size again: after every change of the
    // mesh list, and when the diffuse page changed.
    void showModel();
    // Shows the model again when the diffuse page is another file than the one shown.
    void pageMayHaveChanged();
    // The selection changed: the panel turns to its mesh, and its edits follow.
    void selectionChanged();

private:
    void showAnimations();
    void showChosen();
    void updateButtons();
    QSize pageSize() const;
    void newFromSelection();
    void editChosen();

    ModelEditor& m_editor;
    const QKXM* m_model;
    QComboBox* m_meshes;
    QTableWidget* m_table;
    QLabel* m_page;
    TextureAnimationFields* m_fields;
    QString m_pageFile;
    QPushButton* m_new;
    QPushButton* m_add;
    QPushButton* m_takeOut;
    QPushButton* m_remove;
    QPushButton* m_select;
};
