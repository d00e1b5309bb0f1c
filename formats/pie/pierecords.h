#pragma once

#include "pie/piemodel.h"
#include "text/textbuffer.h"

#include <string>
#include <vector>

// The fields of each PIE record as the writer prints them, without the line's indent and
// end: the one place that decides how a record reads in a file ORVA writes, shared by the
// plain writer and the writer that keeps a file's layout (pielayout.h).

// "x y z" of a point: floats in the stream's default form.
void appendPointFields(TextBuffer& text, const Pie3Vertex& point);
// A version-2 point: whole numbers as integers, as the format has them, decimals as floats.
void appendWholePointFields(TextBuffer& text, const Pie3Vertex& point);
// Flags, corners, indices, the animation numbers when animated, the texture coordinates.
template <typename UVType, typename T, unsigned N>
void appendPolygonFields(TextBuffer& text, const PiePolygon<UVType, T, N>& polygon);
// Back in the file's order: x, the depth, the height.
template <typename V>
void appendConnectorFields(TextBuffer& text, const PieConnector<V>& connector);
void appendKeyframeFields(TextBuffer& text, const AnimationKeyframe& keyframe);
// "ANIMOBJECT time cycles count".
void appendAnimationDirective(TextBuffer& text, const AnimationObject& animation);
// The lines before the first level, each without its end: PIE, TYPE, TEXTURE, NORMALMAP when
// there is a normal map, the EVENT lines and LEVELS.
template <typename L>
std::vector<std::string> pieHeaderLines(const APieModel<L>& model);

// What the downgrade to version 2 makes of a position (the nearest whole number, within the
// range of int) and of a page fraction (the nearest pixel of the 256 x 256 page, within
// 0..65535).
int pieWholePosition(float value);
unsigned short piePixel(float fraction);
