// Model > Game Data from Original: gives a model that lost its game data on the way (a 3D
// editor's export without its custom properties) that of the file it was made from.
#include "mainwindow.h"

#include "gamedatatransfer.h"
#include "modelfiles.h"
#include "statecommand.h"
#include "statusmessages.h"
#include "texturedialog.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <string>
#include <vector>

namespace {

// What taking the game data changes: the model's TYPE bits, events and PIE version, the
// meshes with their ANIMOBJECT blocks, and the texture slots with the team-colour mask the
// TYPE bits announce.
struct GameDataState {
    ModelGameData gameData;
    MeshList meshes;
    TextureSlots textures;
};

// a and b list the same meshes: taking game data adds and removes none.
bool hasSameAnimations(const MeshList& a, const MeshList& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].gameData().animation == b[i].gameData().animation))
            return false;
    }
    return true;
}

bool hasBlocks(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        if (model.getMesh(i).gameData().animation)
            return true;
    }
    return false;
}

// Each part of the original that could not be matched, after the text.
QString withUnmatched(QString text, const std::vector<std::string>& unmatched)
{
    for (const std::string& part : unmatched)
        text += QStringLiteral("; ") + QString::fromStdString(part);
    return text;
}

// "TYPE 10200, 1 EVENT line, 2 ANIMOBJECT blocks": what the taken model holds of the original's
// game data (its blocks only when they could be matched).
QStringList takenParts(const KXM& taken, bool areBlocksTaken)
{
    QStringList parts;
    // In hexadecimal, as PIE writes it.
    parts << MainWindow::tr("TYPE %1").arg(taken.gameData().typeBits, 0, 16);
    const int events = static_cast<int>(taken.gameData().events.size());
    parts << (events == 1 ? MainWindow::tr("1 EVENT line") : MainWindow::tr("%1 EVENT lines").arg(events));
    if (areBlocksTaken) {
        int blocks = 0;
        for (int i = 0; i < taken.meshCount(); ++i)
            blocks += taken.getMesh(i).gameData().animation ? 1 : 0;
        parts << (blocks == 1 ? MainWindow::tr("1 ANIMOBJECT block")
                              : MainWindow::tr("%1 ANIMOBJECT blocks").arg(blocks));
    }
    return parts;
}

} // namespace

void MainWindow::setupGameDataTransfer()
{
    auto* take = new QAction(this);
    take->setObjectName(QStringLiteral("actionGameDataFromOriginal"));
    // Beside Append Model: both take something from another model file.
    const QList<QAction*> entries = ui->menuModel->actions();
    ui->menuModel->insertAction(entries.value(entries.indexOf(ui->actionAppend_Model) + 1), take);
    retranslateGameDataTransfer();
    connect(take, &QAction::triggered, this, &MainWindow::takeGameDataFromOriginal);
    // A model without meshes has no levels to take blocks for.
    connect(&model, &QKXM::meshCountChanged, take, [take](int count) { take->setEnabled(count > 0); });
}

void MainWindow::retranslateGameDataTransfer()
{
    findChild<QAction*>(QStringLiteral("actionGameDataFromOriginal"))->setText(tr("Game Data from Original..."));
}

void MainWindow::showTaken(const QString& text, bool isPartial)
{
    m_messages->showAboutModel(text);
    // A part left behind is easily missed at the end of a long status line.
    if (isPartial)
        QMessageBox::warning(this, tr("Game Data Not All Taken"), text);
}

void MainWindow::takeGameDataFromOriginal()
{
    const QString fileName = askForModelFile(tr("Select the original to take the game data from"), false);
    if (fileName.isEmpty())
        return;
    KXM original;
    if (!loadModel(fileName, original, tr("Game Data Failed")))
        return;
    // The command restores the meshes, so a scale preview becomes an edit of its own first.
    commitPendingScale();

    const QString originalName = QFileInfo(fileName).fileName();
    if (!holdsGameData(fileName)) {
        showTaken(tr("%1 holds no game data (TYPE bits, EVENT lines, ANIMOBJECT blocks): the model keeps its own")
                      .arg(originalName),
                  true);
        return;
    }
    KXM taken(model.model());
    const std::vector<std::string> unmatched = takeGameData(original, taken, true);
    const GameDataState before{model.model().gameData(), meshesOf(model), m_textureSlots};
    GameDataState after{taken.gameData(), meshesOf(taken), m_textureSlots};
    QStringList parts = takenParts(taken, hasBlocks(original));
    const std::string mask = taken.getTexture(TexTCMask);
    if (!mask.empty() && mask != model.getTexture(TexTCMask)) {
        // Looked up in the search folders, then beside the original, then beside the model;
        // the model's names came in as Latin-1 text.
        const QString name = QString::fromLatin1(mask.c_str());
        QString path = textureDialog->searchFolderFile(name);
        for (const QString& file : {fileName, currentFile}) {
            const QFileInfo beside(QFileInfo(file).dir(), name);
            if (path.isEmpty() && !file.isEmpty() && beside.isFile())
                path = beside.filePath();
        }
        after.textures[TexTCMask] = {mask, path};
        parts << (path.isEmpty() ? tr("team-colour mask %1 (not found)").arg(name) : tr("team-colour mask %1").arg(name));
    }

    if (after.gameData == before.gameData && hasSameAnimations(after.meshes, before.meshes)
        && after.textures == before.textures) {
        showTaken(withUnmatched(tr("The model has the game data of %1 already").arg(originalName), unmatched),
                  !unmatched.empty());
        return;
    }
    const auto apply = [this](const GameDataState& state) {
        model.setGameData(state.gameData);
        restoreMeshes(model, state.meshes);
        setTextureSlots(state.textures);
    };
    apply(after);
    m_undoStack->push(new StateCommand<GameDataState>(tr("Game Data from %1").arg(originalName), before, after, apply));
    updateModified();
    showTaken(withUnmatched(tr("Took the game data of %1: %2").arg(originalName, parts.join(QStringLiteral(", "))),
                            unmatched),
              !unmatched.empty());
}
