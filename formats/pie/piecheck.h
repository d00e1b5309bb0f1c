#pragma once

#include "gamedata.h"
#include "pie/piemodel.h"

#include <cstddef>
#include <string>

// Checks each level of a PIE model that has been read before it is converted: the readers accept corner
// indices outside the points, version-3 polygons of fewer than 3 corners and any frame
// count, none of which a mesh can be built from.

// The most animation frames a polygon may have: a mesh holds no more.
constexpr std::uint32_t kMaxPieFrames = kMaxTextureFrames;

// Whether the conversion can take this polygon of a level with pointCount points, and if
// not, why ("" when it can).
bool isConvertiblePie3Polygon(const Pie3Polygon& polygon, std::size_t pointCount);
std::string pie3PolygonProblem(const Pie3Polygon& polygon, std::size_t pointCount);

// The first problem of the level with number levelNumber (from 1), naming it and the polygon
// (from 1), or "". Version-2 polygons of fewer than 3 corners are fine: the upgrade drops them.
std::string pieLevelProblem(const Pie2Level& level, std::size_t levelNumber);
std::string pieLevelProblem(const Pie3Level& level, std::size_t levelNumber);
