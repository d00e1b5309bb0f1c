#pragma once

#include "attachments.h"
#include "gltf/gltfunitwriter.h"
#include "modeldrawing.h"

#include <QStringList>

// The unit the view shows, for its export: the edited model and every part placed now, each as
// shownModel makes it (shownmodel.h), each part at its mount as it is drawn now. A part not
// placed now is left out with the parts it carries, and named in leftOut with the reason
// ("gun.pie: level 2 is not shown now").
GltfUnit shownUnit(const ModelDrawing& host, const Attachments& attachments, QStringList& leftOut);
