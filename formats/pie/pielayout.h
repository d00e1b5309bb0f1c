#pragma once

#include "filelayout.h"
#include "kxm.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The layout of a PIE file as read, kept beside the model (KXM::fileLayout) so that a save in
// the same version writes the file as it stood, and an edit changes only its own lines.
//
// The file is cut into records, each the text from the end of the record before it to the end
// of its own last word: a line's end and indent come first. Most records read as the writer
// would write them again from the model, in the file's line end and indent; only the others
// keep their text, as a pattern of what differs. A point keeps the mesh vertex it stands for, a vertex the point it was made
// from, a polygon its corner count, and a level what it was made of (its shape: triangles,
// texture coordinates and animation, and its positions), so that a save can tell what an edit
// changed: a level of the same shape writes its polygons as they stood, a moved point only the
// numbers that moved; a level of another shape is written as the writer writes it.
class PieLayout : public FileLayout {
public:
    // The records that read otherwise than the writer writes them, by record number, in
    // rising order: each by the pattern of its text (patterns), and with the values its words
    // stood for where a record has them, to tell which changed.
    class KeptTexts {
    public:
        void add(std::uint32_t record, std::uint32_t pattern, const float* values, std::size_t valueCount);
        std::size_t size() const { return m_records.size(); }
        std::uint32_t record(std::size_t i) const { return m_records[i]; }
        std::uint32_t pattern(std::size_t i) const { return m_patterns[i]; }
        // The values of entry i, valueCount of them as added.
        const float* values(std::size_t i, std::size_t valueCount) const { return m_values.data() + i * valueCount; }
        // Gives back the room that growing left over.
        void shrink();
        std::size_t bytes() const;

    private:
        std::vector<std::uint32_t> m_records;
        std::vector<std::uint32_t> m_patterns;
        std::vector<float> m_values;
    };

    // A directive line: what the writer writes for it, and the file's text when that differs.
    struct Directive {
        std::string written;
        std::optional<std::string> asRead;
    };

    struct Level {
        static constexpr std::uint32_t kUnused = 0xffffffffu;

        Directive level;
        Directive points;
        Directive polygons;
        std::optional<Directive> connectors;
        std::optional<Directive> animation;
        // The mesh vertex each point stands for (kUnused for a point no corner names), and the
        // point each vertex was made from.
        std::vector<std::uint32_t> vertexOfPoint;
        std::vector<std::uint32_t> pointOfVertex;
        std::vector<std::uint8_t> cornersOfPolygon;
        // A connector and a keyframe keep their numbers; a point keeps its own text, whose
        // numbers are what it stood for.
        KeptTexts pointTexts;
        KeptTexts polygonTexts;
        KeptTexts connectorTexts;
        KeptTexts keyframeTexts;
        std::uint64_t shape = 0;
        std::uint64_t positions = 0;
        std::size_t vertexCount = 0;
        std::size_t triangleCount = 0;
        std::size_t connectorCount = 0;
        std::size_t keyframeCount = 0;
    };

    // The text of a kept record, its words that read as the writer writes them marked by
    // kSameWord; a pattern that starts with kOwnText is the record's whole text after it.
    // Records of the same shape share one: a file indented with two spaces keeps one pattern
    // for its points, not one per point.
    static constexpr char kSameWord = '\x01';
    static constexpr char kOwnText = '\x02';

    // The patterns, one after another in one text: pattern i ends where patternEnds[i] says.
    std::string_view pattern(std::uint32_t i) const
    {
        const std::uint32_t begin = i == 0 ? 0 : patternEnds[i - 1];
        return std::string_view(patternText).substr(begin, patternEnds[i] - begin);
    }
    // The number of a new pattern, its text appended.
    std::uint32_t addPattern(std::string_view text);
    std::string patternText;
    std::vector<std::uint32_t> patternEnds;

    unsigned version = 3;
    std::string lineEnd = "\n";
    std::string indent = "\t";
    std::vector<Directive> header;
    std::vector<Level> levels;
    // What follows the last record: the last line's end, as a rule.
    std::string tail;

    // The memory the layout takes beyond its own size, for the measure of what it costs.
    std::size_t bytes() const;
};

// The fingerprints of a mesh that tell a level's layout whether it still fits.
std::uint64_t pieLayoutShapeOf(const Mesh& mesh);
std::uint64_t pieLayoutPositionsOf(const Mesh& mesh);

// Reads the layout of the PIE file in from its position, after the model was read from it
// and converted, each level into the mesh of the same number. Null, with the reason in
// problem, when the text does not line up with the model (the file would then be written
// fresh).
std::shared_ptr<const PieLayout> readPieLayout(std::istream& in, const KXM& model, std::string& problem);

// Writes model in the layout, in version layout.version; converted is the writer's own
// conversion of the model (a Pie3Model or Pie2Model of that version), whose levels are written
// for the meshes that no longer fit a level of the layout.
template <typename PieModel>
void writePieWithLayout(std::ostream& out, const PieLayout& layout, const KXM& model, const PieModel& converted);
