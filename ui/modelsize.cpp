/*
 * Formats a model's extent as translated text, measuring a temporary model that holds only the
 * levels let through.
 */
#include "modelsize.h"

#include "measuretext.h"
#include "placement.h"

#include <QCoreApplication>

QString modelSizeText(const KXM& model, const std::function<bool(int)>& isShown)
{
    KXM shown;
    for (int i = 0; i < model.meshCount(); ++i)
        if (!isShown || isShown(i))
            shown.addMesh(model.getMesh(i));
    Vertex<float> min{};
    Vertex<float> max{};
    // Hidden levels were left out above, so they do not widen the bounds.
    if (!modelBounds(shown, min, max))
        return {};
    return QCoreApplication::translate("MainWindow", "Size: %1 \u00d7 %2 \u00d7 %3  Bounds: %4 to %5")
        .arg(lengthText(max.x - min.x), lengthText(max.y - min.y), lengthText(max.z - min.z), pointText(min),
             pointText(max));
}
