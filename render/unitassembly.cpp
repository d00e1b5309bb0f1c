/*
 * Translates between a unit's tree of parts and the flat list of attachments, in which an entry
 * names its carrier by index. Reading walks the tree depth first and adds a carrier before the
 * parts on it; writing rebuilds the tree by searching the list for the entries that name a given
 * carrier. Parts that sit on the edited model have kEditedModel as their carrier and form the top
 * level of the tree.
 */
#include "unitassembly.h"

#include "loadreport.h"
#include "modelfiles.h"
#include "texturesearch.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    // Free functions have no class to give a translation context, so it is named here.
    return QCoreApplication::translate("UnitAssembly", text, disambiguation, n);
}

// Counts the parts carried directly and through others, without the part itself: with two parts on
// it, one of which carries a third, the result is 3.
int partsBelow(const UnitPart& part)
{
    int count = 0;
    for (const UnitPart& carried : part.parts)
        count += 1 + partsBelow(carried);
    return count;
}

void attachParts(const std::vector<UnitPart>& parts, int carrier, const QString& unitFileName,
                 Attachments& attachments, const PartTextureFinder& findTextures, QStringList& problems)
{
    for (const UnitPart& part : parts) {
        const QString file = unitAbsolutePath(unitFileName, part.file);
        KXM model;
        LoadReport report;
        QString problem;
        // A part inside a mod archive is no file of its own on the disk; the reader finds it.
        if (!QFileInfo::exists(file) && !isArchivedFile(file))
            problem = tr("%1 is missing").arg(part.file);
        else if (!loadModelFile(file, model, report))
            problem = tr("%1 could not be read: %2").arg(part.file, QString::fromStdString(report.oneLine()));
        // Leaving the part out also skips the recursion below, since the parts on it would have no
        // carrier index to name.
        if (!problem.isEmpty()) {
            const int below = partsBelow(part);
            if (below > 0)
                problem += tr(", and the %n part(s) on it are left out too", nullptr, below);
            problems << problem;
            continue;
        }
        Attachments::Mount mount{part.level, part.connector, part.isAtOrigin, carrier};
        const int index = attachments.add(model, file, mount, findTextures(model, file));
        // Stored under the new index, where partOf finds them again when the unit is written.
        attachments.setKeptMembers(index, part.otherMembers);
        if (!attachments.isMounted(index))
            problems << tr("%1 is not placed: %2").arg(part.file, attachments.whyNotPlaced(index));
        // A part that could not be placed still has an index, so its own parts are attached to it
        // all the same.
        attachParts(part.parts, index, unitFileName, attachments, findTextures, problems);
    }
}

UnitPart partOf(const Attachments& attachments, int index, const QString& unitFileName)
{
    const Attachments::Mount mount = attachments.mount(index);
    UnitPart part;
    part.file = unitRelativePath(unitFileName, attachments.fileName(index));
    part.isAtOrigin = mount.isAtOrigin;
    part.level = mount.level;
    part.connector = mount.connector;
    part.otherMembers = attachments.keptMembers(index);
    // The search can start after index because attachParts adds a carrier before its parts;
    // looking only at higher indices also makes sure that the recursion ends.
    for (int i = index + 1; i < attachments.count(); ++i)
        if (attachments.mount(i).carrier == index)
            part.parts.push_back(partOf(attachments, i, unitFileName));
    return part;
}

} // namespace

QStringList attachUnitParts(const Unit& unit, const QString& unitFileName, Attachments& attachments,
                            const PartTextureFinder& findTextures)
{
    QStringList problems;
    attachParts(unit.parts, Attachments::kEditedModel, unitFileName, attachments, findTextures, problems);
    return problems;
}

QString unitProblem(const Attachments& attachments)
{
    for (int i = 0; i < attachments.count(); ++i)
        if (attachments.isConnectorRemoved(i))
            return tr("the connector of %1 was removed: give it another mount or remove it")
                .arg(QFileInfo(attachments.fileName(i)).fileName());
    return QString();
}

Unit unitOfAttachments(const Attachments& attachments, const QString& unitFileName, const QString& modelFile,
                       const QJsonObject& kept)
{
    Unit unit;
    unit.model = unitRelativePath(unitFileName, modelFile);
    unit.otherMembers = kept;
    // Only the parts on the edited model are taken here; partOf reaches the others through their
    // carriers, so no part is written twice.
    for (int i = 0; i < attachments.count(); ++i)
        if (attachments.mount(i).carrier == Attachments::kEditedModel)
            unit.parts.push_back(partOf(attachments, i, unitFileName));
    return unit;
}
