/*
 * Formats lengths and points as text.
 */
#include "measuretext.h"

#include <QStringList>

QString lengthText(float length)
{
    // Adding 0 turns -0 into 0.
    return QString::number(static_cast<double>(length + 0.0f), 'g', 6);
}

QString pointText(const Vertex<float>& point)
{
    // The point (1.5, -0, 2) becomes "1.5, 0, 2".
    return QStringList{lengthText(point.x), lengthText(point.y), lengthText(point.z)}.join(QStringLiteral(", "));
}
