#include "unitscene.h"

#include "shownmodel.h"

#include <QFileInfo>

#include <vector>

GltfUnit shownUnit(const ModelDrawing& host, const Attachments& attachments, QStringList& leftOut)
{
    GltfUnit unit;
    unit.model = shownModel(host);
    // Each attachment's number among the unit's parts, -1 when it is left out.
    std::vector<int> partOf(static_cast<std::size_t>(attachments.count()), -1);
    for (int i = 0; i < attachments.count(); ++i) {
        const QString name = QFileInfo(attachments.fileName(i)).fileName();
        const Attachments::Mount at = attachments.mount(i);
        // A part is placed only on a placed carrier, which came before it.
        if (!attachments.isMounted(i)) {
            leftOut << QStringLiteral("%1: %2").arg(name, attachments.whyNotPlaced(i));
            continue;
        }
        const ModelDrawing& carrier = at.carrier == Attachments::kEditedModel ? host : attachments.drawing(at.carrier);
        GltfUnitPart part;
        part.model = shownModel(attachments.drawing(i));
        // glTF's text is UTF-8, whatever the system's file names are.
        part.mount = {name.toUtf8().toStdString(), at.isAtOrigin, at.level, at.connector};
        part.carrier = at.carrier == Attachments::kEditedModel ? -1 : partOf[static_cast<std::size_t>(at.carrier)];
        if (!at.isAtOrigin)
            part.offset = *carrier.drawnConnector(at.level, at.connector);
        partOf[static_cast<std::size_t>(i)] = static_cast<int>(unit.parts.size());
        unit.parts.push_back(std::move(part));
    }
    return unit;
}
