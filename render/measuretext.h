#pragma once

#include "geometry.h"

#include <QString>

// How lengths and points in model units are written for people: up to six significant
// digits, and no minus sign on a zero.
QString lengthText(float length);
// "x, y, z"
QString pointText(const Vertex<float>& point);
