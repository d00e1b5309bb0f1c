#pragma once

#include "qkxm.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class HelpMenu;
class QLabel;
class QSettings;
class QSignalMapper;
class TextureDialog;
class TransformDock;
class QtGLView;
class ViewMenu;

namespace Ui {
class MainWindow;
}

// The program's one window: owns the edited model, the viewer (its central widget), the
// transform dock and the texture dialog, and turns the menu commands into loads and saves.
// Failures are never shown in a message box; their reason goes to the status bar.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const QKXM& editedModel() const { return model; }
    // Opens the file as File > Open does once the view can draw it (textures need its
    // OpenGL context); the program's FILE argument.
    void openWhenReady(const QString& fileName);

protected:
    void changeEvent(QEvent* event) override;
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
    void closeModel();
    // Runs the texture dialog; when reinit, first hands it the model's texture names and
    // folder. False when the user cancelled, and then nothing changed.
    bool runTextureDialog(bool reinit);

    // Asks for an existing model file; empty when cancelled. An accepted dialog stores its
    // folder as the import folder when storeFolder is set.
    QString askForModelFile(const QString& caption, bool storeFolder);
    // Reads the file into loaded; on failure shows the reader's reason in the status bar.
    bool loadModel(const QString& fileName, KXM& loaded);
    // The open command from the load on: replaces the model and runs the texture dialog.
    void openModelFile(const QString& fileName);
    void showFailure(const QString& reason);
    void updateTitle();
    void updateSummary();
    void rebuildRecentMenu();
    void redraw();

    std::unique_ptr<Ui::MainWindow> ui;
    TransformDock* transformDock;
    TextureDialog* textureDialog;
    QSettings* settings;
    QSignalMapper* shaderMapper;
    QString importFolder;
    QString exportFolder;
    QString currentFile;
    QKXM model;
    QMenu* m_renderedMenu = nullptr;
    // By shader type; the checked one is the renderer the model draws with.
    QList<QAction*> m_rendererActions;
    ViewMenu* m_viewMenu = nullptr;
    HelpMenu* m_helpMenu = nullptr;
    QString m_fileToOpen;
    QLabel* m_summary = nullptr;
};
