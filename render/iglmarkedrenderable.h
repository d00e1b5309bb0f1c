#pragma once

#include "iglrenderable.h"

#include <QString>
#include <QVector>

// A drawable with labelled points that the viewer marks over the scene when markers are on
// (the model's connectors).
class IGLMarkedRenderable : public virtual IGLRenderable {
public:
    // A point in the viewer's world coordinates, as the drawable draws it in the current frame.
    struct Marker {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        QString label;
    };

    virtual QVector<Marker> markers() const = 0;
};
