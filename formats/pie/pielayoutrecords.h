#pragma once

#include "pie/pielayout.h"
#include "text/textbuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

// The records as the layout's writer writes them afresh from the model: in the file's line end
// and indent, with the fields the plain writer prints (pierecords.h). Reading the layout
// keeps the text of a record only where the file has another; writing it writes these.

// The line end, then the directive ("LEVEL 2").
void appendLayoutDirective(TextBuffer& text, const PieLayout& layout, const std::string& directive);
// A point, a connector or a keyframe at the position or with the numbers given.
void appendLayoutPoint(TextBuffer& text, const PieLayout& layout, const Vertex<float>& position);
void appendLayoutConnector(TextBuffer& text, const PieLayout& layout, const KXMConnector& connector);
void appendLayoutKeyframe(TextBuffer& text, const PieLayout& layout, const AnimationKeyframe& keyframe);
// The polygon of corners corners that the mesh's triangles from firstTriangle on were made of
// (a fan around its first corner), its corners named by the points their vertices came from.
void appendLayoutPolygon(TextBuffer& text, const PieLayout& layout, const PieLayout::Level& level, const Mesh& mesh,
                         std::size_t firstTriangle, unsigned corners);
// The triangles a polygon of that many corners becomes.
inline std::size_t layoutTrianglesOf(unsigned corners)
{
    return corners < 3 ? 0 : corners - 2;
}

// The numbers of a point, connector or keyframe in the order its words hold them.
constexpr std::size_t kPointWords = 3;
constexpr std::size_t kConnectorWords = 3;
constexpr std::size_t kKeyframeWords = 10;
void pointWords(const Vertex<float>& position, float* words);
void connectorWords(const KXMConnector& connector, float* words);

// The numbers of the first count words of a record's text; false when a word is no number.
bool layoutWordValues(std::string_view text, float* values, std::size_t count);

// The kept text of a record whose numbers were asRead, now holding now: each word whose number
// is unchanged as it stood, each other one as the writer writes it.
enum class LayoutWord { Float, WholeOrFloat, Whole };
void appendChangedWords(TextBuffer& text, std::string_view kept, const float* asRead, const float* now,
                        std::size_t count, LayoutWord form);
// The form of a point's and a connector's words in the layout's version.
LayoutWord pointWordForm(const PieLayout& layout);
LayoutWord connectorWordForm(const PieLayout& layout);

// The pattern a kept record is stored as (PieLayout::patterns): its text, with each word
// that is the same word of written, what the writer writes for it, marked; the whole text
// when the two have not as many words.
std::string layoutPattern(std::string_view text, std::string_view written);
// The record's text again from its pattern and what the writer writes for it.
void expandLayoutPattern(std::string& text, std::string_view pattern, std::string_view written);
