#include "pie/pieload.h"

#include "io/inputlimits.h"
#include "pie/piecheck.h"
#include "pie/pielayout.h"
#include "pie/pielevelmesh.h"
#include "pie/piememory.h"
#include "pie/piemodel.h"

#include <optional>
#include <vector>

namespace {

// Converts the levels as the reader hands them over, so that a large model is never held
// whole as PIE beside its meshes: each level is checked, the memory its mesh may take added
// up, and its mesh made while every level so far converts and the meshes fit the memory a
// file of inputBytes may take; then the level is let go. Which error wins is as if the
// whole model were read first: the reader's, then the first level's problem, then memory.
class LevelConverter {
public:
    explicit LevelConverter(std::optional<std::uint64_t> inputBytes) : m_inputBytes(inputBytes) {}

    void add(Pie3Level& level)
    {
        if (m_problem.empty())
            m_problem = pieLevelProblem(level, m_levels + 1);
        convert(level);
    }

    // A version-2 level is checked as it was read, then upgraded.
    void add(Pie2Level& level)
    {
        if (m_problem.empty())
            m_problem = pieLevelProblem(level, m_levels + 1);
        Pie3Level upgraded;
        if (m_problem.empty())
            upgraded = Pie3Level(level);
        level = Pie2Level();
        convert(upgraded);
    }

    // The model of the header read, with the meshes made; false with the report's error for
    // a model that does not convert or does not fit.
    bool finish(const Pie3Model& header, KXM& model, LoadReport& report)
    {
        if (!m_problem.empty())
            return report.fail(m_problem, "loadModelFile");
        if (!fitsMemory()) {
            return report.fail("the meshes would take up to " + std::to_string(m_neededBytes >> 20)
                                   + " MiB, more than a file of this size may take",
                               "loadModelFile");
        }
        model = KXM(header);
        model.setMeshes(std::move(m_meshes));
        return true;
    }

private:
    void convert(Pie3Level& level)
    {
        ++m_levels;
        if (m_problem.empty()) {
            m_neededBytes += pieLevelMeshBytesBound(level);
            if (fitsMemory())
                m_meshes.push_back(pieLevelMesh(level, m_levels));
        }
        if (!m_problem.empty() || !fitsMemory())
            m_meshes.clear();
        level = Pie3Level();
    }

    bool fitsMemory() const { return !m_inputBytes || m_neededBytes <= modelMemoryBudget(*m_inputBytes); }

    std::optional<std::uint64_t> m_inputBytes;
    std::size_t m_levels = 0;
    std::string m_problem;
    std::uint64_t m_neededBytes = 0;
    std::vector<Mesh> m_meshes;
};

template <typename PieModel>
bool readConverting(std::istream& in, PieModel& pie, LevelConverter& converter, LoadReport& report)
{
    return pie.read(in, report, [&converter](auto& level) { converter.add(level); });
}

// The layout of the text from start, which the model was read from; a text that cannot be
// gone through again, or that does not line up with the model, keeps none, and says so.
void keepLayout(std::istream& in, std::streampos start, KXM& model, LoadReport& report)
{
    std::string problem = "the input cannot be read again from its start";
    std::shared_ptr<const PieLayout> layout;
    if (start != std::streampos(-1)) {
        in.clear();
        in.seekg(start);
        if (in)
            layout = readPieLayout(in, model, problem);
    }
    if (layout)
        model.setFileLayout(std::move(layout));
    else
        report.warn("the layout of the file is not kept, and a save writes it afresh: " + problem, "loadModelFile");
}

} // namespace

bool loadPieModel(std::istream& in, KXM& model, LoadReport& report, bool keepsLayout)
{
    LevelConverter converter(bytesLeft(in));
    const std::streampos start = in.tellg();
    const int version = pieVersion(in);
    if (version >= 3) {
        Pie3Model pie;
        if (!readConverting(in, pie, converter, report))
            return false;
        pie.levels.clear();
        if (!converter.finish(pie, model, report))
            return false;
        model.gameData().pieVersion = static_cast<unsigned>(version);
        if (keepsLayout)
            keepLayout(in, start, model, report);
        return true;
    }
    // Version 2 and everything else: text that does not start like PIE is left to the
    // version-2 reader to refuse, from its start, so that its message names what is there.
    if (version < 0 && start != std::streampos(-1)) {
        in.clear();
        in.seekg(start);
    }
    Pie2Model pie;
    if (!readConverting(in, pie, converter, report))
        return false;
    pie.levels.clear();
    if (!converter.finish(Pie3Model(pie), model, report))
        return false;
    model.gameData().pieVersion = 2;
    if (keepsLayout)
        keepLayout(in, start, model, report);
    return true;
}
