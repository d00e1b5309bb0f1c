#include "lossysave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

bool confirmLossySave(QWidget* parent, const QString& fileName, const QStringList& losses)
{
    if (losses.isEmpty())
        return true;
    auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
    QMessageBox box(QMessageBox::Warning, tr("Save"),
                    tr("%1 cannot hold everything of this model. Save anyway?").arg(QFileInfo(fileName).fileName()),
                    QMessageBox::Save | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("lossySaveBox"));
    box.setInformativeText(tr("Lost on saving:") + QStringLiteral("\n- ") + losses.join(QStringLiteral("\n- ")));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}
