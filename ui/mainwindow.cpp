#include "mainwindow.h"

#include "animationbar.h"
#include "appendtextures.h"
#include "archivedfile.h"
#include "edits/leveledits.h"
#include "filtersuffix.h"
#include "helpmenu.h"
#include "lossysave.h"
#include "measuretool.h"
#include "mnemonics.h"
#include "modelfiles.h"
#include "modelsize.h"
#include "modelsummary.h"
#include "panels/leveldock.h"
#include "panels/transformdock.h"
#include "qtglview.h"
#include "recentfiles.h"
#include "unitfile.h"
#include "screenfit.h"
#include "shadertype.h"
#include "statusmessages.h"
#include "texturedialog.h"
#include "unkeptdata.h"
#include "ui_mainwindow.h"
#include "viewmenu.h"
#include "windowkeys.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSignalMapper>
#include <QSurfaceFormat>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <utility>

namespace {

// Settings keys of the window.
const QString kImportFolderKey = QStringLiteral("importFolder");
const QString kExportFolderKey = QStringLiteral("exportFolder");
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kTeamColourKey = QStringLiteral("teamColour");
const QString kGeometryKey = QStringLiteral("geometry");
const QString kWindowStateKey = QStringLiteral("windowState");
const QString kKeepLayoutKey = QStringLiteral("keepLayout");

// The one existing local file of a drop, or empty when the drop is anything else (text,
// several files, a folder, a remote URL).
QString droppedModelFile(const QMimeData* data)
{
    if (!data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    return file.isFile() ? file.absoluteFilePath() : QString();
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      transformDock(new TransformDock(this)),
      textureDialog(new TextureDialog(this)),
      settings(new QSettings(this)),
      shaderMapper(new QSignalMapper(this)),
      m_undoStack(new QUndoStack(this))
{
    ui->setupUi(this);
    // The dialogs, children of the window, show it too.
    setWindowIcon(QIcon(QStringLiteral(":/data/desktop/orva.svg")));
    setupEditActions();
    setupPlacement();
    setupGameDataTransfer();
    m_searchFoldersAction = new QAction(tr("Texture Search Folders..."), this);
    m_searchFoldersAction->setObjectName(QStringLiteral("actionTextureSearchFolders"));
    ui->menuModel->insertAction(ui->menuModel->actions().value(ui->menuModel->actions().indexOf(ui->actionSetupTextures) + 1),
                                m_searchFoldersAction);
    // Off until chosen: a file is written in ORVA's own layout unless the user asks otherwise.
    m_keepLayoutAction = new QAction(tr("Keep the layout of the file that was read"), this);
    m_keepLayoutAction->setObjectName(QStringLiteral("actionKeepLayout"));
    m_keepLayoutAction->setCheckable(true);
    m_keepLayoutAction->setChecked(settings->value(kKeepLayoutKey, false).toBool());
    ui->menuFile->insertAction(ui->menuFile->actions().value(ui->menuFile->actions().indexOf(ui->actionSave_As) + 1),
                               m_keepLayoutAction);
    connect(m_keepLayoutAction, &QAction::toggled, this,
            [this](bool keeps) { settings->setValue(kKeepLayoutKey, keeps); });
    m_viewMenu = new ViewMenu(ui->centralWidget, &model, &m_attachments, settings, this);
    ui->menuBar->addMenu(m_viewMenu);
    m_messages = new StatusMessages(this);
    // The points measured are points of the open model.
    connect(m_viewMenu->measureTool(), &MeasureTool::message, m_messages,
            [this](const QString& text) { m_messages->showAboutModel(text); });
    m_helpMenu = new HelpMenu(ui->centralWidget, this);
    ui->menuBar->addMenu(m_helpMenu);

    importFolder = settings->value(kImportFolderKey, QDir::currentPath()).toString();
    exportFolder = settings->value(kExportFolderKey, QDir::currentPath()).toString();

    transformDock->setAllowedAreas(Qt::RightDockWidgetArea);
    transformDock->hide();
    addDockWidget(Qt::RightDockWidgetArea, transformDock, Qt::Horizontal);

    connect(ui->centralWidget, &QtGLView::viewerInitialized, this, &MainWindow::_on_viewerInitialized);
    connect(transformDock, &TransformDock::scaleXYZChanged, this, &MainWindow::_on_scaleXYZChanged);
    connect(transformDock, &TransformDock::scaleXChanged, this, &MainWindow::_on_scaleXChanged);
    connect(transformDock, &TransformDock::scaleYChanged, this, &MainWindow::_on_scaleYChanged);
    connect(transformDock, &TransformDock::scaleZChanged, this, &MainWindow::_on_scaleZChanged);
    connect(transformDock, &TransformDock::reverseWindings, this, &MainWindow::_on_reverseWindings);
    connect(transformDock, &TransformDock::applyTransformations, this, &MainWindow::applyPendingScale);
    connect(&model, &QKXM::meshCountChanged, transformDock, &TransformDock::setMeshCount);
    connect(transformDock, &TransformDock::setActiveMeshIdx, &model, qOverload<int>(&QKXM::setActiveMesh));
    connect(transformDock, &TransformDock::removeMeshIdx, this, &MainWindow::_on_removeMesh);
    connect(transformDock, &TransformDock::mirrorAxis, this, &MainWindow::_on_mirrorAxis);

    connect(&model, &QKXM::meshCountChanged, this, &MainWindow::updateSummary);
    connect(&model, &QKXM::meshCountChanged, this, &MainWindow::updateSaveAction);
    connect(transformDock, &TransformDock::setActiveMeshIdx, this, &MainWindow::updateSummary);
    connect(transformDock, &TransformDock::applyTransformations, this, &MainWindow::updateSummary);
    connect(ui->menuRecent, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentMenu);
    // A pending scale preview counts as a change from the moment it is shown, the size shown
    // is that of the preview, and the points measured before no longer lie where it shows them.
    for (auto scaleChanged : {&TransformDock::scaleXYZChanged, &TransformDock::scaleXChanged,
                              &TransformDock::scaleYChanged, &TransformDock::scaleZChanged}) {
        connect(transformDock, scaleChanged, this, &MainWindow::updateModified);
        connect(transformDock, scaleChanged, this, &MainWindow::updateSummary);
        connect(transformDock, scaleChanged, m_viewMenu->measureTool(), &MeasureTool::forgetPoints);
    }
    connect(m_searchFoldersAction, &QAction::triggered, textureDialog, &TextureDialog::showSearchFolders);
    // The File menu's entry and the texture dialog's box are the one setting.
    ui->actionAskForTexturesOnlyWhenMissing->setChecked(textureDialog->asksOnlyWhenPageMissing());
    connect(ui->actionAskForTexturesOnlyWhenMissing, &QAction::toggled, textureDialog,
            &TextureDialog::setAskOnlyWhenPageMissing);
    connect(textureDialog, &TextureDialog::askOnlyWhenPageMissingChanged, ui->actionAskForTexturesOnlyWhenMissing,
            &QAction::setChecked);
    connect(textureDialog, &TextureDialog::searchFoldersChanged, this, &MainWindow::resolveMissingTextures);
    connect(&model, &QKXM::meshCountChanged, m_viewMenu, &ViewMenu::modelChanged);
    // The selected mesh may be highlighted.
    connect(transformDock, &TransformDock::setActiveMeshIdx, this, &MainWindow::redraw);

    m_animationBar = new AnimationBar(ui->centralWidget, &model, m_viewMenu->playAction(), this);
    addToolBar(Qt::BottomToolBarArea, m_animationBar);
    connect(m_viewMenu, &ViewMenu::stepRequested, m_animationBar, &AnimationBar::step);
    connect(m_viewMenu, &ViewMenu::rewindRequested, m_animationBar, &AnimationBar::rewind);
    connect(&model, &QKXM::meshCountChanged, m_animationBar, &AnimationBar::modelChanged);
    // An edit can make a level or a texture animate, or stop it.
    connect(&model, &QKXM::modelEdited, m_animationBar, &AnimationBar::modelChanged);
    m_levelDock = new LevelDock(&model, this);
    addDockWidget(Qt::LeftDockWidgetArea, m_levelDock);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_levelDock->toggleViewAction());
    connect(&model, &QKXM::meshCountChanged, m_levelDock, &LevelDock::setMeshCount);
    connect(m_levelDock, &LevelDock::levelsChanged, this, &MainWindow::updateSummary);
    connect(m_levelDock, &LevelDock::levelsChanged, this, &MainWindow::redraw);
    setupAttachments();
    setupUnits();
    setupUvLayout();
    setupHeldTextures();
    setupEditPanels();
    setupModelBrowser();
    setupTriangleEdits();
    applyWindowKeys(*this);
    new MnemonicKeeper(ui->menuBar);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("modelSize"));
    m_messages->addPermanentLabel(m_size);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("modelSummary"));
    m_messages->addPermanentLabel(m_summary);
    setAcceptDrops(true);
    const QColor teamColour(settings->value(kTeamColourKey).toString());
    if (teamColour.isValid())
        model.setTeamColour(teamColour);
    // Screenshots with a transparent background need an alpha channel in the frame.
    QSurfaceFormat format = ui->centralWidget->format();
    format.setAlphaBufferSize(8);
    ui->centralWidget->setFormat(format);
    rebuildRecentMenu();

    closeModel();
    ui->actionSave->setEnabled(false);

    // Every window of the program opens within its screen, this one too, whatever its form
    // or its remembered geometry say.
    new ScreenFit(this);
    restoreGeometry(settings->value(kGeometryKey).toByteArray());
    restoreState(settings->value(kWindowStateKey).toByteArray());
    // The bar shows with an animated model, not as it was when the window last closed.
    m_animationBar->modelChanged();
}

MainWindow::~MainWindow()
{
    // The model dies before the viewer (a child, deleted by the base): take it out of the
    // render list first so the viewer never reaches it again, not even when detaching its
    // drawables on its own destruction.
    ui->centralWidget->removeFromRenderList(&model);
    ui->centralWidget->removeFromRenderList(&m_attachments);
    // The model's last announcement, as it empties itself on destruction, would reach the
    // docks (still alive, as children) after the attachments they list are gone.
    disconnect(&model, nullptr, nullptr, nullptr);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        if (m_renderedMenu)
            m_renderedMenu->setTitle(tr("Rendered"));
        retranslateEditActions();
        m_searchFoldersAction->setText(tr("Texture Search Folders..."));
        m_keepLayoutAction->setText(tr("Keep the layout of the file that was read"));
        retranslateGameDataTransfer();
        updateTitle();
        updateSummary();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. The layout is stored only once the close goes
    // ahead, so a cancelled close writes nothing.
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    settings->setValue(kGeometryKey, saveGeometry());
    settings->setValue(kWindowStateKey, saveState());
    QMainWindow::closeEvent(event);
}

// Uses the same test as dropEvent, so a drag is accepted here only when dropping it would open a
// file.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedModelFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString fileName = droppedModelFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    openModelFile(fileName);
}

void MainWindow::on_actionOpen_triggered()
{
    const QString fileName = askForModelFile(tr("Select File to open"), true, true);
    if (!fileName.isEmpty())
        openModelFile(fileName);
}

void MainWindow::on_actionSave_As_triggered()
{
    saveAs();
}

void MainWindow::on_actionSave_triggered()
{
    save();
}

void MainWindow::on_actionClose_triggered()
{
    if (maybeSave())
        closeModel();
}

void MainWindow::on_actionTransform_triggered()
{
    transformDock->setVisible(!transformDock->isVisible());
}

void MainWindow::on_actionSetupTextures_triggered()
{
    runTextureDialog(false);
}

void MainWindow::on_actionAppend_Model_triggered()
{
    const QString fileName = askForModelFile(tr("Select file to append"), false);
    if (fileName.isEmpty())
        return;
    // The file is read into a model of its own, so a failed read or a refused question leaves the
    // open model untouched.
    KXM loaded;
    if (!loadModel(fileName, loaded, tr("Append Failed")))
        return;
    // Only the meshes join the model: its texture slots, title and file stay, so the appended
    // meshes are drawn and saved with this model's textures.
    // Appended to no model, the meshes have nothing to be mapped onto.
    const bool isRemapped = model.meshCount() > 0 && isAppendRemapped(model.model(), loaded);
    if (isRemapped && !confirmAppendOnto(this, model.model(), loaded))
        return;
    const QString commandText = isRemapped ? appendCommandText(model.model(), loaded) : tr("Append Model");
    // Taken after the last question and before the first addMesh: a copy made inside the loop
    // would already contain appended meshes.
    const MeshList before = meshesOf(model);
    for (int i = 0; i < loaded.meshCount(); ++i)
        model.addMesh(loaded.getMesh(i));
    recordMeshChange(commandText, before);
    m_viewMenu->frameModel();
}

// The Rendered menu doubles as the sign that the viewer is initialized. Until then the name only
// waits in m_fileToOpen, where a later call replaces it, and _on_viewerInitialized calls this
// again at its end. The timer of 0 ms moves the opening into the event loop, so the dialogs it may
// show do not run inside the caller. std::exchange takes the name out, so it is not opened again.
void MainWindow::openWhenReady(const QString& fileName)
{
    m_fileToOpen = fileName;
    if (m_renderedMenu)
        QTimer::singleShot(0, this, [this] { openModelFile(std::exchange(m_fileToOpen, QString())); });
}

// Finishes the setup that has to wait for the viewer's OpenGL context: the render list, the
// shaders and the menu of renderers, and last the file that waited for them.
void MainWindow::_on_viewerInitialized()
{
    QtGLView* viewer = ui->centralWidget;
    viewer->addToRenderList(&model);
    viewer->addToRenderList(&m_attachments);

    struct ShaderSources {
        QString vertex;
        QString fragment;
    };
    // The names starting with ":/" are Qt resources built into the program. The bare names are
    // relative, so that pair is looked up in the directory the program runs in.
    const QMap<int, ShaderSources> sources{
        {SHADER_PIE3, {QStringLiteral(":/data/shaders/pie3.vert"), QStringLiteral(":/data/shaders/pie3.frag")}},
        {SHADER_PIE3_EXTERNAL, {QStringLiteral("pie3.vert"), QStringLiteral("pie3.frag")}},
    };

    auto* group = new QActionGroup(this);
    // The order is relied on twice. _on_shaderActionTriggered uses a shader type as an index into
    // the resulting list, so each type must equal its position here, and the search below takes
    // the last enabled entry, so the preferred renderer stands last.
    for (const int type : {SHADER_FIXED_PIPELINE, SHADER_PIE3, SHADER_PIE3_EXTERNAL}) {
        auto* action = new QAction(QKXM::shaderTypeName(type), this);
        action->setCheckable(true);
        action->setEnabled(false);
        if (type == SHADER_FIXED_PIPELINE) {
            action->setEnabled(true);
        } else {
            const ShaderSources& files = sources[type];
            // The checks stop at the first that fails: the viewer is asked to load only a pair
            // whose two files exist. If one is missing or loading fails, the action stays in the
            // menu but disabled.
            if (QFileInfo::exists(files.vertex) && QFileInfo::exists(files.fragment)
                && viewer->loadShader(type, files.vertex, files.fragment))
                action->setEnabled(true);
        }
        shaderMapper->setMapping(action, type);
        // The mapper turns the triggered signal of an action into mappedInt with the type set
        // above, so one slot serves the whole group.
        connect(action, &QAction::triggered, shaderMapper, qOverload<>(&QSignalMapper::map));
        group->addAction(action);
    }
    // Has to be connected before the trigger() below, or the first choice of a renderer would
    // never reach the model.
    connect(shaderMapper, &QSignalMapper::mappedInt, this, &MainWindow::_on_shaderActionTriggered);

    m_renderedMenu = new QMenu(tr("Rendered"), this);
    ui->menuBar->insertMenu(m_helpMenu->menuAction(), m_renderedMenu);
    m_renderedMenu->addActions(group->actions());
    m_rendererActions = group->actions();

    // The last renderer that works: the external pair when it is there and compiles, else
    // the built-in one (which shows the team colour), else the fixed pipeline.
    for (auto it = m_rendererActions.crbegin(); it != m_rendererActions.crend(); ++it) {
        if ((*it)->isEnabled()) {
            (*it)->trigger();
            break;
        }
    }

    // Comes last because openWhenReady tests m_renderedMenu, and because the opened file is then
    // drawn with the renderer just chosen.
    if (!m_fileToOpen.isEmpty())
        openWhenReady(m_fileToOpen);
}

// The click has already checked the chosen action, so the mark is set again from the type the
// model reports afterwards. If the model kept its former shader, the mark moves back to that one.
// A type outside the list gives null and changes no mark.
void MainWindow::_on_shaderActionTriggered(int type)
{
    if (type == SHADER_FIXED_PIPELINE)
        model.useFixedPipeline();
    else
        model.setActiveShader(type);
    // A type whose program cannot be prepared leaves the model with the one it had.
    if (QAction* used = m_rendererActions.value(model.getActiveShader()))
        used->setChecked(true);
    redraw();
}

void MainWindow::_on_scaleXYZChanged(double xyz)
{
    setPreviewScale(PreviewScale::Axis::All, xyz);
}

void MainWindow::_on_scaleXChanged(double x)
{
    setPreviewScale(PreviewScale::Axis::X, x);
}

void MainWindow::_on_scaleYChanged(double y)
{
    setPreviewScale(PreviewScale::Axis::Y, y);
}

void MainWindow::_on_scaleZChanged(double z)
{
    setPreviewScale(PreviewScale::Axis::Z, z);
}

// Sets only a factor of the preview and records no mesh change, unlike the mesh commands below.
// The factor arrives as a double and is narrowed to the float type of OpenGL.
void MainWindow::setPreviewScale(PreviewScale::Axis axis, double factor)
{
    model.setPreviewScale(axis, static_cast<GLfloat>(factor));
    redraw();
}

void MainWindow::_on_reverseWindings(int mesh)
{
    // The old meshes must be copied before the model changes: recordMeshChange can read the new
    // state from the model, but the old one only from this copy. Mirror and Remove Mesh keep the
    // same order.
    const MeshList before = meshesOf(model);
    model.reverseWindings(mesh);
    recordMeshChange(tr("Reverse Windings"), before);
    redraw();
}

void MainWindow::_on_mirrorAxis(int axis)
{
    const MeshList before = meshesOf(model);
    model.slotMirrorAxis(axis);
    recordMeshChange(tr("Mirror"), before);
    redraw();
}

void MainWindow::_on_removeMesh(int index)
{
    // index == meshCount() removes nothing but announces the mesh list again, which makes the
    // dock rebuild its list.
    if (index < 0 || index > model.meshCount())
        return;
    const MeshList before = meshesOf(model);
    const Renumbering renumbering = index < model.meshCount() ? levelRemoval(model.model(), index) : Renumbering();
    model.removeMesh(index);
    if (!renumbering.isEmpty())
        followRenumbering(renumbering);
    recordMeshChange(tr("Remove Mesh"), before, renumbering);
    redraw();
}

void MainWindow::on_actionTeamColour_triggered()
{
    const QColor colour = QColorDialog::getColor(model.getTeamColour(), this, tr("Team Colour"),
                                                 QColorDialog::DontUseNativeDialog);
    // A cancelled colour dialog returns an invalid colour, and then neither the model nor the
    // setting changes.
    if (!colour.isValid())
        return;
    model.setTeamColour(colour);
    // name() gives the form #rrggbb without alpha, which the constructor turns back into a QColor
    // at the next start.
    settings->setValue(kTeamColourKey, colour.name());
    redraw();
}

void MainWindow::on_actionSaveScreenshot_triggered()
{
    const QString opaque = tr("PNG images (*.png)");
    const QString transparent = tr("PNG images with transparent background (*.png)");
    QFileDialog dialog(this, tr("Save Screenshot"), exportFolder, opaque + QStringLiteral(";;") + transparent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString fileName = dialog.selectedFiles().value(0);

    QtGLView* viewer = ui->centralWidget;
    const QColor background = viewer->backgroundColor();
    // The choice is recognized by the text of the filter, so the dialog must be given the very
    // strings compared here, and the two must stay different in each translation.
    const bool isTransparent = dialog.selectedNameFilter() == transparent;
    if (isTransparent) {
        QColor clear = background;
        clear.setAlpha(0);
        // The library sets the clear colour at once, so its context must be current.
        viewer->makeCurrent();
        viewer->setBackgroundColor(clear);
    }
    const QImage frame = viewer->grabFramebuffer();
    if (isTransparent) {
        // The grab may leave another context current, so it is made current again before the
        // colour is put back. This happens before the file is written, so a failed save does not
        // leave the view with a transparent background.
        viewer->makeCurrent();
        viewer->setBackgroundColor(background);
    }
    // The format is named explicitly, so the content is PNG whatever suffix was typed.
    if (!frame.save(fileName, "PNG"))
        showFailure(tr("Could not save %1").arg(QFileInfo(fileName).fileName()));
}

// True tells the caller that it may drop the model: nothing was changed, or the changes were saved
// or discarded. False stands for Cancel, and also for a save that failed or was cancelled itself,
// so choosing Save never loses the model when no file was written.
bool MainWindow::maybeSave()
{
    if (!isModelModified())
        return true;
    const QString name = currentFile.isEmpty() ? tr("Untitled") : QFileInfo(currentFile).fileName();
    QMessageBox box(QMessageBox::Warning, tr("ORVA"), tr("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("saveChangesBox"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool MainWindow::save()
{
    // A model read from inside an archive is saved outside it: the archive is never written.
    if (currentFile.isEmpty() || liesInsideFile(currentFile) || !isWrittenAsRead(currentFile))
        return saveAs();
    return saveTo(currentFile, m_currentFileType);
}

bool MainWindow::saveAs()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(modelFileFilters());
    dialog.setWindowTitle(tr("Choose output file"));
    dialog.setDirectory(exportFolder);
    // A name typed without a suffix gets the chosen filter's, not always PIE's.
    followFilterSuffix(dialog, modelBaseName());
    if (dialog.exec() != QDialog::Accepted)
        return false;

    exportFolder = dialog.directory().absolutePath();
    settings->setValue(kExportFolderKey, exportFolder);
    const QString fileName = dialog.selectedFiles().value(0);
    return saveTo(fileName, chosenSaveType(fileName, dialog.selectedNameFilter()));
}

QStringList MainWindow::savingLosses(ModelFileType type) const
{
    // The model as the save writes it: a pending scale preview moves points and connectors off
    // the whole numbers PIE 2 holds.
    KXM saved(model.model());
    model.applyPendingTransformTo(saved);
    QStringList losses;
    for (const std::string& loss : unkeptData(saved, type))
        losses << QString::fromStdString(loss);
    const QString collapse = model.isTransformPending() ? collapsingScale(model.previewFactors()) : QString();
    if (!collapse.isEmpty())
        losses << collapse;
    return losses;
}

bool MainWindow::saveTo(const QString& fileName, std::optional<ModelFileType> chosen)
{
    const QFileInfo file(fileName);
    ModelFileType type = kDefaultSaveFormat;
    QString refusal;
    if (!modelFileTypeForSaving(fileName, type, refusal)) {
        showError(tr("Save Failed"), tr("Could not save %1: %2").arg(file.fileName(), refusal));
        return false;
    }
    type = chosen.value_or(type);
    const QString change = versionChange(fileName, type);
    if (!change.isEmpty()) {
        const std::optional<ModelFileType> answer =
            askPieVersion(this, fileName, savingLosses(type) << change, savingLosses(ModelFileType::Pie2));
        if (!answer)
            return false;
        type = *answer;
    } else if (!confirmLossySave(this, fileName, savingLosses(type))) {
        return false;
    }
    SaveOptions options;
    options.keepLayout = m_keepLayoutAction->isChecked();
    const SaveResult result = model.saveAs(fileName, type, options);
    if (!result.ok) {
        showError(tr("Save Failed"), tr("Could not save %1: %2").arg(file.fileName(), result.error));
        return false;
    }
    currentFile = file.absoluteFilePath();
    m_currentFileType = type;
    rememberRecentFile(currentFile);
    rememberSavedPreview();
    m_undoStack->setClean();
    updateTitle();
    ui->actionClose->setEnabled(true);
    ui->actionSetupTextures->setEnabled(true);
    m_messages->show(tr("Saved %1 as %2").arg(file.fileName(), QString::fromLatin1(modelFileTypeName(type))));
    return true;
}

void MainWindow::closeModel()
{
    model.clear();
    if (!currentFile.isEmpty())
        currentFile.clear();
    m_currentFileType.reset();
    m_unitFile.clear();
    m_unitMembers = QJsonObject();
    m_textureSlots.clear();
    // What it said was about the model that is gone ("Textures not found: ...").
    m_messages->modelChanged();
    m_loadWarnings = {};
    m_undoStack->clear();
    m_savedPreview.reset();
    updateTitle();
    ui->actionClose->setEnabled(false);
    ui->actionSetupTextures->setEnabled(false);
}

bool MainWindow::runTextureDialog(bool reinit)
{
    QMap<kxm_texture_type_t, QString> textures;
    if (reinit) {
        model.getTextureNames(textures);
        textureDialog->setTexturesMap(textures);
        textureDialog->initSlots(importFolder, currentFile);
    }
    // Opened with every page found, the model may show at once, as the dialog would have it.
    const bool isAsked = !reinit || !textureDialog->asksOnlyWhenPageMissing() || !textureDialog->keptTextureNames().isEmpty();
    if (isAsked && textureDialog->exec() != QDialog::Accepted)
        return false;

    textureDialog->getTexturesMap(textures);
    TextureSlots slotTextures;
    for (auto it = textures.cbegin(); it != textures.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        // The renderer gets the full path, the model keeps only the file name: the game looks
        // textures up by name in its own folders.
        const QFileInfo file(it.value());
        slotTextures[it.key()] = {file.fileName().toLocal8Bit().toStdString(), file.filePath()};
    }
    // A name whose file was not found stays in the model, so that saving writes it back; the
    // model's names came in as Latin-1 text.
    const QMap<kxm_texture_type_t, QString> kept = textureDialog->keptTextureNames();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        slotTextures[it.key()] = {it.value().toLatin1().toStdString(), QString()};

    if (reinit)
        setTextureSlots(slotTextures);
    else
        changeTextures(tr("Change Textures"), slotTextures);
    if (!kept.isEmpty())
        showMissingTextures(kept.values());
    return true;
}

void MainWindow::showMissingTextures(const QStringList& names)
{
    // The load's warnings are as much news about the model: both share the one message.
    QString text = tr("Textures not found: %1 (searched %2)")
                       .arg(names.join(QStringLiteral(", ")), textureDialog->searchedFolders().join(QStringLiteral(", ")));
    if (!m_loadWarnings.line.isEmpty())
        text = tr("%1; %2").arg(text, m_loadWarnings.line);
    m_messages->showAboutModel(text, m_loadWarnings.lines);
}

void MainWindow::resolveMissingTextures()
{
    TextureSlots resolved = m_textureSlots;
    QStringList missing;
    bool isAnyFound = false;
    for (SlotTexture& texture : resolved) {
        if (!texture.path.isEmpty() || texture.name.empty())
            continue;
        // The model's names came in as Latin-1 text.
        const QString name = QString::fromLatin1(texture.name.c_str());
        texture.path = textureDialog->searchFolderFile(name);
        if (texture.path.isEmpty())
            missing << name;
        else
            isAnyFound = true;
    }
    if (!isAnyFound)
        return;
    // The names stay as they are, so the model does not change: only what is drawn.
    setTextureSlots(resolved);
    if (missing.isEmpty())
        showLoadWarnings();
    else
        showMissingTextures(missing);
}

QString MainWindow::askForModelFile(const QString& caption, bool storeFolder, bool withUnits)
{
    QFileDialog dialog(this, caption, importFolder);
    const QString unitPattern = QStringLiteral("*.%1").arg(QLatin1String(kUnitSuffix));
    QStringList filters(tr("All Compatible (%1)").arg(modelFilePatterns() + (withUnits ? QLatin1Char(' ') + unitPattern : QString())));
    filters += modelFileFilters();
    if (withUnits)
        filters += tr("ORVA units (%1)").arg(unitPattern);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (storeFolder) {
        importFolder = dialog.directory().absolutePath();
        settings->setValue(kImportFolderKey, importFolder);
    }
    return dialog.selectedFiles().value(0);
}

bool MainWindow::loadModel(const QString& fileName, KXM& loaded, const QString& failureTitle, LoadWarnings* warnings)
{
    LoadReport report;
    QString reason;
    const QString name = QFileInfo(fileName).fileName();
    if (!loadModelFile(fileName, loaded, report, m_keepLayoutAction->isChecked())) {
        // The reader stops at its first error; a missing file has no message.
        reason = QFileInfo::exists(fileName) ? QString::fromLocal8Bit(report.oneLine().c_str()) : tr("the file does not exist");
    } else if (loaded.meshCount() == 0) {
        // A reader of the wrong format may take another format's text for an empty model.
        reason = tr("holds no meshes");
    } else {
        LoadWarnings found = loadWarnings(name, report);
        if (warnings)
            *warnings = found;
        else if (!found.line.isEmpty())
            m_messages->show(found.line);
        return true;
    }
    showError(failureTitle,
              reason.isEmpty() ? tr("Could not read %1").arg(name) : tr("Could not read %1: %2").arg(name, reason));
    return false;
}

void MainWindow::openModelFile(const QString& fileName)
{
    if (isBrowsedTree(fileName)) {
        browseModels(fileName);
        return;
    }
    if (isUnitFileName(fileName)) {
        openUnitFile(fileName);
        return;
    }
    KXM loaded;
    LoadWarnings warnings;
    if (!loadModel(fileName, loaded, tr("Open Failed"), &warnings) || !maybeSave())
        return;
    model = loaded;
    model.rewind();
    m_animationBar->showTime();
    m_undoStack->clear();
    m_savedPreview.reset();
    m_textureSlots.clear();
    m_viewMenu->frameModel();
    const QFileInfo file(fileName);
    currentFile = file.absoluteFilePath();
    m_currentFileType.reset();
    // A unit file belongs to the model it names: opening a unit names it again after this.
    m_unitFile.clear();
    m_unitMembers = QJsonObject();
    rememberRecentFile(currentFile);
    updateTitle();
    ui->actionClose->setEnabled(true);
    ui->actionSetupTextures->setEnabled(true);
    m_messages->modelChanged();
    m_loadWarnings = warnings;
    showLoadWarnings();
    if (!runTextureDialog(true))
        closeModel();
}

MainWindow::LoadWarnings MainWindow::loadWarnings(const QString& name, const LoadReport& report)
{
    QStringList lines;
    for (const ReportMessage& warning : report.warnings) {
        lines << QString::fromLocal8Bit(warning.shown().c_str());
        if (warning.text == kNoGameDataWarning)
            lines.back() += tr(", or use Model \u25b8 Game Data from Original...");
    }
    if (lines.isEmpty())
        return {};
    return {tr("%1: %2").arg(name, lines.join(QLatin1Char(' '))), lines.join(QLatin1Char('\n'))};
}

void MainWindow::showLoadWarnings()
{
    if (!m_loadWarnings.line.isEmpty())
        m_messages->showAboutModel(m_loadWarnings.line, m_loadWarnings.lines);
    else
        m_messages->modelChanged();
}

void MainWindow::showFailure(const QString& reason)
{
    m_messages->show(reason);
}

// The status message is set first because the box blocks until it is dismissed.
void MainWindow::showError(const QString& title, const QString& text)
{
    showFailure(text);
    QMessageBox::warning(this, title, text);
}

QString MainWindow::modelBaseName() const
{
    // The file name without its last suffix: tank.body.pie is tank.body.
    return currentFile.isEmpty() ? QString() : QFileInfo(currentFile).completeBaseName();
}

void MainWindow::updateTitle()
{
    const QString name = modelBaseName();
    setWindowTitle(name.isEmpty() ? tr("ORVA[*]") : tr("%1[*] - ORVA").arg(name));
    updateModified();
    updateSaveAction();
}

// The condition depends on the file name and on the number of meshes, so this is called from
// updateTitle as well as on meshCountChanged.
void MainWindow::updateSaveAction()
{
    // Without a file of its own, Save acts as Save As.
    ui->actionSave->setEnabled(!currentFile.isEmpty() || model.meshCount() > 0);
}

void MainWindow::updateSummary()
{
    const auto isShown = [this](int level) { return model.drawing().isLevelShown(level); };
    m_summary->setText(modelSummary(model.model(), model.getActiveMesh(), isShown));
    // The size is measured on a copy with the pending scale applied, so the model's own points
    // stay unscaled. A model 10 wide under an X factor of 2 is measured as 20 wide.
    KXM shown(model.model());
    model.applyPendingTransformTo(shown);
    m_size->setText(modelSizeText(shown, isShown));
}

void MainWindow::rebuildRecentMenu()
{
    QMenu* menu = ui->menuRecent;
    menu->clear();
    const QStringList files = settings->value(kRecentFilesKey).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        QString name = QFileInfo(path).fileName();
        // A single ampersand in a menu text marks a shortcut key and is not shown, so a file named
        // a&b.pie needs it doubled to appear as written.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Entries of missing files stay choosable: choosing one removes it.
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setData(path);
        entry->setStatusTip(path);
        // The lambda keeps its own copy of the path, because the list it came from is gone by the
        // time the entry is chosen.
        connect(entry, &QAction::triggered, this, [this, path] { openRecentFile(path); });
    }
    if (!files.isEmpty()) {
        menu->addSeparator();
        QAction* clear = menu->addAction(tr("Clear Recent Files"));
        clear->setObjectName(QStringLiteral("actionClearRecentFiles"));
        connect(clear, &QAction::triggered, this, [this] {
            settings->remove(kRecentFilesKey);
            rebuildRecentMenu();
        });
    }
    menu->setEnabled(!files.isEmpty());
}

// The settings hold the only copy of the list: it is read, changed and written back here, and the
// menu is then built from what was stored.
void MainWindow::rememberRecentFile(const QString& path)
{
    settings->setValue(kRecentFilesKey, withRecentFile(settings->value(kRecentFilesKey).toStringList(), path));
    rebuildRecentMenu();
}

// Only a file that no longer exists leaves the list. One that exists but cannot be read stays, and
// openModelFile reports that error. The entry is removed before the error box opens, so the menu
// is already up to date while the box waits.
void MainWindow::openRecentFile(const QString& path)
{
    if (QFileInfo::exists(path)) {
        openModelFile(path);
        return;
    }
    QStringList files = settings->value(kRecentFilesKey).toStringList();
    files.removeAll(path);
    settings->setValue(kRecentFilesKey, files);
    rebuildRecentMenu();
    showError(tr("Open Failed"), tr("%1 no longer exists and was removed from the recent files.").arg(path));
}

void MainWindow::redraw()
{
    // update() only schedules a repaint, so several calls during one command end in a single
    // redraw.
    ui->centralWidget->update();
}
