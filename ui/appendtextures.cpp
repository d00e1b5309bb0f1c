/*
 * Works out which texture files the meshes of an appended model would lose, words the undo text
 * for such an append and asks the user about it. Everything rests on one comparison of file names,
 * slot by slot, so the yes-or-no test, the command text and the question agree on the slots
 * affected. Both models are only read here; joining the meshes is left to the caller, once the
 * answer is true.
 */
#include "appendtextures.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <vector>

namespace {

QString tr(const char* text)
{
    // Free functions have no translation context of their own, so these texts are looked up under
    // "MainWindow"; another name here would miss their translations.
    return QCoreApplication::translate("MainWindow", text);
}

QString nameIn(const KXM& model, kxm_texture_type_t slot)
{
    return QString::fromLatin1(model.getTexture(slot).c_str());
}

// The slots whose file the appended meshes lose: the appended model names one, and the open
// model another or none.
std::vector<kxm_texture_type_t> remappedSlots(const KXM& model, const KXM& appended)
{
    std::vector<kxm_texture_type_t> remapped;
    for (const kxm_texture_type_t slot : {TexDiffuse, TexTCMask, TexNormalMap}) {
        const QString theirs = nameIn(appended, slot);
        // With page-17.png against page-7.png, or against no file, the slot counts. An appended
        // model that names nothing loses nothing, whatever the open model has. The comparison is
        // exact, so names differing only in case count as different.
        if (!theirs.isEmpty() && theirs != nameIn(model, slot))
            remapped.push_back(slot);
    }
    return remapped;
}

// The open model's files of those slots, where it has them.
QStringList mappedOnto(const KXM& model, const KXM& appended)
{
    QStringList names;
    for (const kxm_texture_type_t slot : remappedSlots(model, appended)) {
        // A slot the open model leaves empty adds no name. The list can therefore be empty
        // although slots are affected, and the callers then use their "without" wording.
        if (!nameIn(model, slot).isEmpty())
            names << nameIn(model, slot);
    }
    return names;
}

// "this model has one texture page, page-7.png" or "this model has no normal map".
QString whatThisModelHas(const KXM& model, kxm_texture_type_t slot)
{
    const QString ours = nameIn(model, slot);
    switch (slot) {
    case TexDiffuse:
        return ours.isEmpty() ? tr("this model has no texture page") : tr("this model has one texture page, %1").arg(ours);
    case TexTCMask:
        return ours.isEmpty() ? tr("this model has no team-colour mask")
                              : tr("this model has the team-colour mask %1").arg(ours);
    default:
        return ours.isEmpty() ? tr("this model has no normal map") : tr("this model has the normal map %1").arg(ours);
    }
}

} // namespace

bool isAppendRemapped(const KXM& model, const KXM& appended)
{
    return !remappedSlots(model, appended).empty();
}

QString appendCommandText(const KXM& model, const KXM& appended)
{
    if (!isAppendRemapped(model, appended))
        return tr("Append Model");
    const QStringList onto = mappedOnto(model, appended);
    return onto.isEmpty() ? tr("Append Model (without its textures)")
                          : tr("Append Model (mapped onto %1)").arg(onto.join(tr(" and ")));
}

bool confirmAppendOnto(QWidget* parent, const KXM& model, const KXM& appended)
{
    // The question, then a sentence for each texture the appended meshes lose.
    QStringList reasons;
    QStringList lost;
    for (const kxm_texture_type_t slot : remappedSlots(model, appended)) {
        reasons << tr("The appended model uses %1; %2.").arg(nameIn(appended, slot), whatThisModelHas(model, slot));
        lost << nameIn(appended, slot);
    }
    const QStringList onto = mappedOnto(model, appended);
    const QString question = onto.isEmpty() ? tr("Append the model without %1?").arg(lost.join(tr(" and ")))
                                            : tr("Append the model and map it onto %1?").arg(onto.join(tr(" and ")));
    QMessageBox box(QMessageBox::Question, tr("Append Model"), question, QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("appendTexturesBox"));
    box.setInformativeText(reasons.join(QLatin1Char('\n')));
    QPushButton* append = box.addButton(tr("&Append"), QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // A button added by hand has no standard value for exec() to return, so the clicked button
    // itself is compared. Cancel and Escape both give false.
    return box.clickedButton() == append;
}
