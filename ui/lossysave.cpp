/*
 * Asks the user before a save drops part of the model, and words what a scale of 0 does to the
 * points. The questions only collect an answer: the caller works out the losses beforehand and
 * writes the file afterwards. Cancel is the default button in both boxes, so pressing Enter at
 * once saves nothing.
 */
#include "lossysave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString lossList(const QStringList& losses)
{
    // join() puts the separator only between entries, so the first dash is added by hand. The list
    // must not be empty, or a lone dash would remain.
    return tr("Lost on saving:") + QStringLiteral("\n- ") + losses.join(QStringLiteral("\n- "));
}

} // namespace

bool confirmLossySave(QWidget* parent, const QString& fileName, const QStringList& losses)
{
    if (losses.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Save"),
                    tr("%1 cannot hold everything of this model. Save anyway?").arg(QFileInfo(fileName).fileName()),
                    QMessageBox::Save | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("lossySaveBox"));
    box.setInformativeText(lossList(losses));
    box.setDefaultButton(QMessageBox::Cancel);
    // Closing the box with Escape counts as Cancel and gives false.
    return box.exec() == QMessageBox::Save;
}

std::optional<ModelFileType> askPieVersion(QWidget* parent, const QString& fileName, const QStringList& pie3Losses,
                                           const QStringList& pie2Losses)
{
    QMessageBox box(QMessageBox::Warning, tr("Save"),
                    tr("%1 is a PIE 2 file. Save it as PIE 3 or keep it PIE 2?").arg(QFileInfo(fileName).fileName()),
                    QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("pieVersionBox"));
    QPushButton* pie3 = box.addButton(tr("Save as PIE &3"), QMessageBox::AcceptRole);
    pie3->setObjectName(QStringLiteral("savePie3Button"));
    QPushButton* pie2 = box.addButton(tr("Save as PIE &2"), QMessageBox::AcceptRole);
    pie2->setObjectName(QStringLiteral("savePie2Button"));
    // Both answers' consequences at once, so that either choice is made knowing the other's.
    const auto consequences = [](const QString& lossTitle, const QString& nothingLost, const QStringList& losses) {
        // A title with nothing under it would leave the answer open, so an empty list gets a
        // sentence of its own.
        return losses.isEmpty() ? nothingLost : lossTitle + QStringLiteral("\n- ") + losses.join(QStringLiteral("\n- "));
    };
    box.setInformativeText(consequences(tr("As PIE 3:"), tr("As PIE 3, nothing is lost."), pie3Losses)
                           + QStringLiteral("\n\n")
                           + consequences(tr("As PIE 2:"), tr("As PIE 2, nothing is lost."), pie2Losses));
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Both save buttons have the same role, so only the button clicked tells them apart. Anything
    // else, Escape included, ends in no answer.
    if (box.clickedButton() == pie3)
        return ModelFileType::Pie;
    if (box.clickedButton() == pie2)
        return ModelFileType::Pie2;
    return std::nullopt;
}

QString collapsingScale(const Vertex<float>& factors)
{
    QStringList axes;
    const float values[3] = {factors.x, factors.y, factors.z};
    const char* names[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        // Only an exact 0 collapses an axis; 0.001 still keeps the points apart. Factors 1, 0, 1
        // list Y alone and give the plane, while 0, 0, 1 list X and Y and give the line.
        if (values[axis] == 0.0f)
            axes << QLatin1String(names[axis]);
    }
    switch (axes.size()) {
    case 1:
        return tr("the scale 0 on %1 puts every point in one plane").arg(axes.at(0));
    case 2:
        return tr("the scale 0 on %1 and %2 puts every point on one line").arg(axes.at(0), axes.at(1));
    case 3:
        return tr("the scale 0 on X, Y and Z puts every point at the origin");
    default:
        return {};
    }
}
