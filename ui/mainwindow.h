#pragma once

#include "attachments.h"
#include "loadreport.h"
#include "modelstate.h"
#include "qkxm.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AnimationBar;
class AttachmentDock;
class UvDock;
class HelpMenu;
class LevelDock;
class ModelBrowser;
class ModelEditor;
class PlaceMenu;
class QAction;
class QLabel;
class QSettings;
class QSignalMapper;
class QUndoStack;
class TextureDialog;
class TransformDock;
class TypePanel;
class QtGLView;
class StatusMessages;
class ViewMenu;

namespace Ui {
class MainWindow;
}

// The program's one window: owns the edited model, the viewer (its central widget), the
// transform dock and the texture dialog, and turns the menu commands into loads and saves.
// Failed loads and saves are shown in a message box with the file's name and the reason, and
// in the status bar.
//
// Every change of the model goes on the undo stack; the model is modified while the stack is
// away from its clean state (set by open and save) or a scale preview that the last save did
// not write is pending. Nothing that
// discards a modified model does so without asking "Save changes to NAME?".
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const QKXM& editedModel() const { return model; }
    bool isModelModified() const;
    // Opens the file as File > Open does once the view can draw it (textures need its
    // OpenGL context); the program's FILE argument.
    void openWhenReady(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;
    // The triangle under the mouse in the view, shown in the UV layout.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void on_actionOpen_triggered();
    void on_actionSave_As_triggered();
    void on_actionSave_triggered();
    void on_actionClose_triggered();
    void on_actionTransform_triggered();
    void on_actionSetupTextures_triggered();
    void on_actionAppend_Model_triggered();
    void _on_viewerInitialized();
    void _on_shaderActionTriggered(int type);
    void _on_scaleXYZChanged(double xyz);
    void _on_scaleXChanged(double x);
    void _on_scaleYChanged(double y);
    void _on_scaleZChanged(double z);
    void _on_reverseWindings(int mesh);
    void _on_mirrorAxis(int axis);
    void _on_removeMesh(int index);
    void on_actionTeamColour_triggered();
    void on_actionSaveScreenshot_triggered();

private:
    // The dock's four scale signals: one preview factor changed.
    void setPreviewScale(PreviewScale::Axis axis, double factor);
    void closeModel();
    // Asks whether to save a modified model before it is discarded. True when the model may
    // go: it was not modified, the user discarded it, or saving it succeeded.
    bool maybeSave();
    // Save writes the file the model came from or was last saved to, in its format, when ORVA
    // writes that format as it reads it; otherwise it acts as Save As. Both are false when
    // nothing was saved (cancelled or failed).
    bool save();
    bool saveAs();
    // Saves in the chosen format, else the one the name's suffix gives; asks first what the
    // format cannot hold, and before PIE 3 replaces a PIE 2 file, whether to write PIE 3 or PIE 2.
    bool saveTo(const QString& fileName, std::optional<ModelFileType> chosen);
    // What a save in type would lose: what the format cannot hold of the model as saved (a
    // pending scale preview applied), and what a pending scale of 0 flattens.
    QStringList savingLosses(ModelFileType type) const;
    // Runs the texture dialog; when reinit, first hands it the model's texture names and
    // folder, and skips it when every page was found and the user asks only for missing ones.
    // False when the user cancelled, and then nothing changed.
    bool runTextureDialog(bool reinit);
    void showMissingTextures(const QStringList& names);
    // Looks the texture names whose files were not found up in the search folders again, and
    // shows the files found.
    void resolveMissingTextures();

    // Asks for an existing model file; empty when cancelled. An accepted dialog stores its
    // folder as the import folder when storeFolder is set.
    // withUnits offers unit files as well.
    QString askForModelFile(const QString& caption, bool storeFolder, bool withUnits = false);
    // The warnings of a load as the status bar shows them: one line, and a line each in its tip.
    struct LoadWarnings {
        QString line;
        QString lines;
    };
    // Reads the file into loaded; a file without meshes fails too. On failure shows the
    // reader's reason with the failed command's title. The load's warnings go to warnings when
    // given, else they are shown at once.
    bool loadModel(const QString& fileName, KXM& loaded, const QString& failureTitle, LoadWarnings* warnings = nullptr);
    LoadWarnings loadWarnings(const QString& name, const LoadReport& report);
    // The warnings of the open model's load, without stopping the user; none clears what the
    // status bar said of the model before.
    void showLoadWarnings();
    // The open command from the load on: replaces the model and runs the texture dialog. A
    // folder or archive is shown in the model browser instead; a unit file opens its model so
    // and then its parts.
    void openModelFile(const QString& fileName);
    void showFailure(const QString& reason);
    // The failure in the status bar and in a message box.
    void showError(const QString& title, const QString& text);
    // The open model's file name without its last suffix; empty without a file.
    QString modelBaseName() const;
    void updateTitle();
    void updateModified();
    void updateSaveAction();
    void rememberRecentFile(const QString& path);
    void openRecentFile(const QString& path);
    void updateSummary();
    void rebuildRecentMenu();
    void redraw();

    // Models drawn on the connectors, never part of the edited model (mainwindowattach.cpp).
    void setupAttachments();
    void attachAtConnector();
    // The attachments follow an edit's renumbering; a part that lost its connector is named.
    void followRenumbering(const Renumbering& renumbering);
    // Slots and image files of an attachment, found as the model's own are.
    QMap<kxm_texture_type_t, QString> attachmentTextures(const KXM& loaded, const QString& fileName);
    // The unit file and the unit's export: the model and its attachments (mainwindowunit.cpp).
    void setupUnits();
    void openUnitFile(const QString& fileName);
    void saveUnit();
    // The unit as the view shows it, written as one glTF file.
    void exportUnit();
    // The UV layout dock and its export (mainwindowuv.cpp).
    void setupUvLayout();
    void exportUvLayout();
    // File > Save Embedded Textures (mainwindowtextures.cpp): the pages the open file holds,
    // written into a folder under the model's names for them.
    void setupHeldTextures();
    void saveEmbeddedTextures(const QString& folder);
    // The texture-animation panel, which edits the selected triangles' animations
    // (mainwindowtriangles.cpp).
    void setupTriangleEdits();

    // The model browser dock, File > Open Mod... and File > Browse Folder... (mainwindowbrowser.cpp).
    void setupModelBrowser();
    // Shows the models of the folder or archive in the browser, or why they cannot be listed.
    void browseModels(const QString& folder);
    // Whether opening the path shows its models in the browser instead of reading one.
    static bool isBrowsedTree(const QString& path);

    // The undoable changes (mainwindowedit.cpp).
    void setupEditActions();
    void retranslateEditActions();
    // Bakes a pending scale preview into the meshes as one undoable change.
    void applyPendingScale();
    bool hasPendingScale() const;
    // A pending preview that differs from the one the last save wrote with the meshes.
    bool hasUnsavedScale() const;
    // Called by a save: whatever preview is pending went into the file.
    void rememberSavedPreview();
    // Records the change just made to the meshes, from the meshes before it.
    // renumbering: how the change renumbered levels and connectors, when it did.
    void recordMeshChange(const QString& text, const MeshList& before, const Renumbering& renumbering = {});
    // Replaces the texture slots as one undoable change; nothing when they stay the same.
    void changeTextures(const QString& text, const TextureSlots& slotTextures);
    void setTextureSlots(const TextureSlots& slotTextures);
    void undo();
    void redo();
    // The dock flushes its pending factors when its mesh list is announced again.
    void commitPendingScale();
    // Model > Place and the dock's page "Place" (mainwindowplace.cpp): each replaces the
    // model with its placed copy as one undoable edit, after a pending scale became one.
    void setupPlacement();
    void placeModel(const QString& text, const std::function<KXM(const KXM&)>& place);
    void moveModel(const Vertex<float>& offset);
    // A model whose keyframes rotate is refused, with the reason.
    void turnModel(const QString& text, MeshAxis axis, int quarterTurns);
    // The edits of connectors, TYPE, EVENT lines, ANIMOBJECT blocks and levels, and their
    // panels (mainwindowpanels.cpp).
    void setupEditPanels();
    // Model > Game Data from Original (mainwindowgamedata.cpp): the TYPE bits, events, ANIMOBJECT
    // blocks and team-colour mask of the file the model was made from, as one undoable change;
    // what cannot be matched is named in the status bar.
    void setupGameDataTransfer();
    void retranslateGameDataTransfer();
    void takeGameDataFromOriginal();
    // The line in the status bar, and in a message box too when a part was not taken.
    void showTaken(const QString& text, bool isPartial);

    std::unique_ptr<Ui::MainWindow> ui;
    TransformDock* transformDock;
    TextureDialog* textureDialog;
    QSettings* settings;
    QSignalMapper* shaderMapper;
    QString importFolder;
    QString exportFolder;
    QString currentFile;
    // The format currentFile was last saved in; Save writes it so again.
    std::optional<ModelFileType> m_currentFileType;
    QKXM model;
    Attachments m_attachments{model.drawing()};
    AttachmentDock* m_attachmentDock = nullptr;
    // The unit file last opened or saved, and what it held that ORVA does not read.
    QString m_unitFile;
    QJsonObject m_unitMembers;
    UvDock* m_uvDock = nullptr;
    QMenu* m_renderedMenu = nullptr;
    // By shader type; the checked one is the renderer the model draws with.
    QList<QAction*> m_rendererActions;
    ViewMenu* m_viewMenu = nullptr;
    HelpMenu* m_helpMenu = nullptr;
    AnimationBar* m_animationBar = nullptr;
    LevelDock* m_levelDock = nullptr;
    ModelBrowser* m_browser = nullptr;
    QString m_fileToOpen;
    QLabel* m_summary = nullptr;
    // The warnings of the open model's load.
    LoadWarnings m_loadWarnings;
    StatusMessages* m_messages = nullptr;
    // The shown model's size and bounds.
    QLabel* m_size = nullptr;
    PlaceMenu* m_placeMenu = nullptr;
    QUndoStack* m_undoStack = nullptr;
    ModelEditor* m_editor = nullptr;
    // Shows the TYPE bits that the texture slots set.
    TypePanel* m_typePanel = nullptr;
    QAction* m_searchFoldersAction = nullptr;
    // File > Keep the layout of the file that was read: models are read remembering their
    // file's layout, and saved in it (SaveOptions::keepLayout).
    QAction* m_keepLayoutAction = nullptr;
    // The preview factors and mesh of a scale preview pending at the last save: the file holds
    // the meshes scaled by it.
    struct SavedPreview {
        Vertex<float> factors;
        int mesh = -1;
    };
    std::optional<SavedPreview> m_savedPreview;
    // The texture slots as last applied to the model, with the paths the renderer loaded.
    TextureSlots m_textureSlots;
};
