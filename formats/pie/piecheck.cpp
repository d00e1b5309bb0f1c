/*
 * Tests polygons for too few corners, point indices outside their level and too many frames, and
 * words the first failure as text. The public functions pass both PIE versions through the same
 * templates, so one set of rules serves them. A level check walks its polygons in order and stops
 * at the first problem; an empty string means none was found.
 */
#include "pie/piecheck.h"

namespace {

template <typename Polygon>
bool isConvertible(const Polygon& polygon, std::size_t pointCount, unsigned minimumCorners)
{
    if (polygon.vertexCount < minimumCorners || polygon.frames > kMaxPieFrames)
        return false;
    for (unsigned i = 0; i < polygon.vertexCount; ++i) {
        // With 8 points the indices 0 to 7 pass, while -1 and 8 fail.
        if (polygon.indices[i] < 0 || static_cast<std::size_t>(polygon.indices[i]) >= pointCount)
            return false;
    }
    return true;
}

// The message is made only for a polygon that fails the quick test.
template <typename Polygon>
std::string polygonProblem(const Polygon& polygon, std::size_t pointCount, unsigned minimumCorners)
{
    if (isConvertible(polygon, pointCount, minimumCorners))
        return {};
    // The tests from here on must cover every case isConvertible rejects: one without a message
    // would end in "", which levelProblem takes for no problem.
    if (polygon.vertexCount < minimumCorners)
        return "has " + std::to_string(polygon.vertexCount) + " corners, fewer than a triangle";
    for (unsigned i = 0; i < polygon.vertexCount; ++i) {
        const int index = polygon.indices[i];
        if (index < 0 || static_cast<std::size_t>(index) >= pointCount) {
            return "uses point index " + std::to_string(index) + " of a level with "
                   + std::to_string(pointCount) + " points";
        }
    }
    if (polygon.frames > kMaxPieFrames) {
        return "has " + std::to_string(polygon.frames) + " animation frames, more than "
               + std::to_string(kMaxPieFrames);
    }
    return {};
}

template <typename Level>
std::string levelProblem(const Level& level, std::size_t levelNumber, bool dropsSmallPolygons)
{
    for (std::size_t p = 0; p < level.polygons.size(); ++p) {
        const auto& polygon = level.polygons[p];
        // Skipped polygons are not checked for indices or frames either, but p still counts them,
        // so a bad third polygon after a skipped second is reported as polygon 3.
        if (dropsSmallPolygons && polygon.vertexCount < 3)
            continue;
        const std::string problem = polygonProblem(polygon, level.points.size(), 3);
        if (!problem.empty())
            return "level " + std::to_string(levelNumber) + " polygon " + std::to_string(p + 1) + " " + problem;
    }
    return {};
}

} // namespace

bool isConvertiblePie3Polygon(const Pie3Polygon& polygon, std::size_t pointCount)
{
    return isConvertible(polygon, pointCount, 3);
}

std::string pie3PolygonProblem(const Pie3Polygon& polygon, std::size_t pointCount)
{
    return polygonProblem(polygon, pointCount, 3);
}

std::string pieLevelProblem(const Pie2Level& level, std::size_t levelNumber)
{
    return levelProblem(level, levelNumber, true);
}

std::string pieLevelProblem(const Pie3Level& level, std::size_t levelNumber)
{
    return levelProblem(level, levelNumber, false);
}
