/*
 * Edits ANIMOBJECT blocks, each edit checking its input before it touches the model. The checks
 * build on one another, level, then block, then row, so a later one can rely on what the earlier
 * ones found. Most edits go through editBlock, which puts the mesh into the change, applies a
 * lambda to the optional block and restores frame numbers that ran in order. changeKeyframe leaves
 * out that renumbering, and makeFlipBook gathers all levels into one change, so both build their
 * result themselves.
 */
#include "edits/keyframeedits.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr float kNewBlockTime = 100.0f;

std::string blockProblem(const KXM& model, int level)
{
    // The emptiness test below keeps getMesh from being called with a level that does not exist.
    std::string problem = levelProblem(model, level);
    if (problem.empty() && !model.getMesh(level).gameData().animation)
        problem = "level " + std::to_string(level + 1) + " has no ANIMOBJECT block";
    return problem;
}

// extraRows is 0 where row must name an existing keyframe and 1 for inserting, where the place
// behind the last counts too: with three keyframes, rows 0 to 2 or 0 to 3.
std::string rowProblem(const KXM& model, int level, int row, int extraRows)
{
    std::string problem = blockProblem(model, level);
    if (!problem.empty())
        return problem;
    // The block can be dereferenced only because blockProblem has found one.
    const int count = static_cast<int>(model.getMesh(level).gameData().animation->keyframes.size());
    if (row >= 0 && row < count + extraRows)
        return {};
    return "level " + std::to_string(level + 1) + " has no keyframe " + std::to_string(row + 1) + ": it has "
        + (count == 1 ? std::string("1 keyframe") : std::to_string(count) + " keyframes");
}

std::string keyframeProblem(const AnimationKeyframe& keyframe)
{
    // Covers the whole line, the frame number included.
    for (const float value : keyframe) {
        if (!std::isfinite(value))
            return "a keyframe holds finite numbers only";
    }
    return {};
}

// Numbers 0, 1, 2 are in order; 1, 2, 3 and 0, 2, 3 are not. An empty list counts as in order, so
// a first keyframe inserted into it is numbered 0.
bool isNumberedInOrder(const std::vector<AnimationKeyframe>& keyframes)
{
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        if (keyframes[i][0] != static_cast<float>(i))
            return false;
    }
    return true;
}

// The level's block changed to what change makes of it, as one edit; its keyframes numbered
// again when they were numbered in order before.
template <typename Change> EditResult editBlock(KXM& model, int level, std::string name, Change change)
{
    EditResult result;
    Mesh& mesh = model.getMesh(level);
    result.change.name = std::move(name);
    result.change.meshes.emplace_back(level, mesh);
    std::optional<AnimationObject>& block = mesh.gameData().animation;
    // Has to be asked before change, because an insertion or removal itself breaks the order. A
    // level without a block gives false.
    const bool isNumbered = block && isNumberedInOrder(block->keyframes);
    change(block);
    // The block is tested again since change may have removed it. Removing row 1 from 0, 1, 2
    // leaves 0, 2, which becomes 0, 1; a block numbered 0, 5, 9 keeps the numbers its lines have.
    if (block && isNumbered) {
        for (std::size_t i = 0; i < block->keyframes.size(); ++i)
            block->keyframes[i][0] = static_cast<float>(i);
    }
    return result;
}

AnimationKeyframe shownKeyframe(float frame, bool isShown)
{
    const float scale = isShown ? 1.0f : -1.0f;
    // The order is frame number, translation, rotation, scale. A negative scale hides the level,
    // so -1 serves as the hidden pose.
    return { frame, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, scale, scale, scale };
}

std::string timingProblem(float time, float cycles)
{
    // NaN needs the isfinite test, as NaN < 0 is false and would pass the range test alone.
    if (!std::isfinite(time) || time < 0.0f)
        return "an ANIMOBJECT time is a number of milliseconds, 0 or more";
    if (!std::isfinite(cycles) || cycles < 0.0f)
        return "an ANIMOBJECT cycle count is 0 (forever) or more";
    return {};
}

} // namespace

AnimationObject newAnimationObject()
{
    AnimationObject block;
    block.time = kNewBlockTime;
    block.keyframes.push_back(shownKeyframe(0.0f, true));
    return block;
}

EditResult addAnimationObject(KXM& model, int level)
{
    std::string problem = levelProblem(model, level);
    // An existing block is refused and not replaced, so its keyframes cannot be lost this way.
    if (problem.empty() && model.getMesh(level).gameData().animation)
        problem = "level " + std::to_string(level + 1) + " has an ANIMOBJECT block already";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    return editBlock(
        model, level, "Add ANIMOBJECT", [](std::optional<AnimationObject>& block) { block = newAnimationObject(); });
}

EditResult removeAnimationObject(KXM& model, int level)
{
    std::string problem = blockProblem(model, level);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    return editBlock(model, level, "Remove ANIMOBJECT", [](std::optional<AnimationObject>& block) { block.reset(); });
}

EditResult setAnimationTiming(KXM& model, int level, float time, float cycles)
{
    std::string problem = blockProblem(model, level);
    if (problem.empty())
        problem = timingProblem(time, cycles);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    return editBlock(model, level, "Change ANIMOBJECT Timing", [time, cycles](std::optional<AnimationObject>& block) {
        // Only the two timing fields change; blockProblem has made sure there is a block to
        // dereference.
        block->time = time;
        block->cycles = cycles;
    });
}

EditResult insertKeyframe(KXM& model, int level, int row, const AnimationKeyframe& keyframe)
{
    // The 1 allows row to equal the count, which appends.
    std::string problem = rowProblem(model, level, row, 1);
    if (problem.empty())
        problem = keyframeProblem(keyframe);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // In a block numbered in order the keyframe's own frame number is overwritten: a line numbered
    // 7 inserted at row 1 of 0, 1, 2 ends up as 1. Elsewhere it stays 7.
    return editBlock(model, level, "Add Keyframe", [row, &keyframe](std::optional<AnimationObject>& block) {
        block->keyframes.insert(block->keyframes.begin() + row, keyframe);
    });
}

EditResult duplicateKeyframe(KXM& model, int level, int row)
{
    std::string problem = rowProblem(model, level, row, 0);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    return editBlock(model, level, "Duplicate Keyframe", [row](std::optional<AnimationObject>& block) {
        // Copied out first, because the insertion can move the list's elements to new storage.
        const AnimationKeyframe copy = block->keyframes[static_cast<std::size_t>(row)];
        block->keyframes.insert(block->keyframes.begin() + row + 1, copy);
    });
}

EditResult removeKeyframe(KXM& model, int level, int row)
{
    std::string problem = rowProblem(model, level, row, 0);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // Removing the only keyframe leaves the block in place with an empty list;
    // removeAnimationObject is what takes the block away.
    return editBlock(model, level, "Remove Keyframe",
        [row](std::optional<AnimationObject>& block) { block->keyframes.erase(block->keyframes.begin() + row); });
}

EditResult changeKeyframe(KXM& model, int level, int row, const AnimationKeyframe& keyframe)
{
    std::string problem = rowProblem(model, level, row, 0);
    if (problem.empty())
        problem = keyframeProblem(keyframe);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // editBlock would number the line back to its row, so it is not used here. Writing frame
    // number 5 into row 1 of 0, 1, 2 keeps the 5, and later insertions then find the block out of
    // order and leave its numbers alone.
    EditResult result;
    Mesh& mesh = model.getMesh(level);
    result.change.name = "Change Keyframe";
    result.change.meshes.emplace_back(level, mesh);
    mesh.gameData().animation->keyframes[static_cast<std::size_t>(row)] = keyframe;
    return result;
}

EditResult makeFlipBook(KXM& model, float time, float cycles)
{
    // The timing is checked only once there are enough levels, so the level count is the problem
    // named first.
    std::string problem = model.meshCount() < 2 ? "a flip-book needs two levels or more" : timingProblem(time, cycles);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    EditResult result;
    result.change.name = "Make Flip-Book";
    const int levels = model.meshCount();
    for (int level = 0; level < levels; ++level) {
        Mesh& mesh = model.getMesh(level);
        // Each level's mesh goes into the same change before its block is replaced, so the
        // flip-book is one edit across all levels.
        result.change.meshes.emplace_back(level, mesh);
        AnimationObject block;
        block.time = time;
        block.cycles = cycles;
        // With three levels, level index 1 gets the scales -1, 1, -1: in each frame exactly one
        // level is shown.
        for (int frame = 0; frame < levels; ++frame)
            block.keyframes.push_back(shownKeyframe(static_cast<float>(frame), frame == level));
        // Any block the level had is replaced whole, its keyframes and timing included.
        mesh.gameData().animation = std::move(block);
    }
    return result;
}
