/*
 * Gives triangles of one mesh their texture animation numbers, or takes them away, and rebuilds
 * the mesh to match. The public edits differ only in which triangles they choose and which numbers
 * they pass; animateEdit does the rest on a copy of the mesh, so a refusal leaves the model alone.
 * animate checks the input and writes the numbers into a list with one entry per triangle, from
 * which reanimate splits shared vertices and unrolls the texture sets. An animation is not stored
 * as an object: textureAnimationsOf groups triangles of equal numbers anew at each call, so an
 * animation's index holds only until the next edit.
 */
#include "edits/textureanimationedits.h"

#include "textureframes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Numbers = std::optional<TextureAnimation>;

// Both ends count, so 0 and 1 pass, while NaN and the infinities do not.
bool isFraction(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

// The triangles exist, and there is at least one.
std::string trianglesProblem(const Mesh& mesh, const std::vector<int>& triangles)
{
    if (triangles.empty())
        return "no triangles are selected";
    for (const int triangle : triangles)
        if (triangle < 0 || static_cast<std::size_t>(triangle) >= mesh.faceCount())
            return "the mesh has no triangle " + std::to_string(triangle) + ": it has " + std::to_string(mesh.faceCount());
    return {};
}

// The index is a position in the list of textureAnimationsOf. The message counts animations from
// 1, unlike the one for triangles, which counts from 0.
std::string animationProblem(const Mesh& mesh, int animation)
{
    const std::size_t count = textureAnimationsOf(mesh).size();
    if (animation < 0 || static_cast<std::size_t>(animation) >= count)
        return "the mesh has no texture animation " + std::to_string(animation + 1) + ": it has " + std::to_string(count);
    return {};
}

// The mesh with each triangle's numbers as given (one entry per triangle) and its sets
// unrolled from the first; false with the reason when the mesh cannot hold it.
bool reanimate(Mesh& mesh, std::vector<Numbers> perTriangle, std::string& reason)
{
    // This and the references below point into mesh, so mesh may be assigned only at the very end,
    // when they have all been read.
    const MeshGameData& data = mesh.gameData();
    // Only the first set is kept and the others are computed from the numbers. Frames without
    // numbers could not be computed again, so such a mesh is refused.
    if (mesh.textureArrayCount() > 1 && data.triangleAnimations.empty()) {
        reason = "the mesh's texture frames carry no animation numbers, and would be lost";
        return false;
    }
    if (mesh.textureArrayCount() == 0) {
        reason = "the mesh has no texture coordinates";
        return false;
    }
    const auto& triangles = mesh.getIndices();
    const auto& positions = mesh.getVertices();
    const Mesh::TextureArray& first = mesh.getTextureArrays().front();

    // Each vertex belongs to the numbers of the first triangle that uses it; a triangle of
    // other numbers gets a copy of it, one per numbers.
    std::vector<std::optional<Numbers>> owner(positions.size());
    // Keyed by the old vertex and the index of the numbers in distinct, so that triangles with
    // equal numbers share one copy instead of each getting its own.
    std::map<std::pair<std::uint16_t, std::size_t>, std::uint16_t> copies;
    std::vector<Numbers> distinct;
    const auto numbersIndex = [&distinct](const Numbers& numbers) {
        const auto found = std::find(distinct.begin(), distinct.end(), numbers);
        if (found != distinct.end())
            return static_cast<std::size_t>(found - distinct.begin());
        distinct.push_back(numbers);
        return distinct.size() - 1;
    };
    std::vector<Vertex<float>> newPositions = positions;
    Mesh::TextureArray newFirst = first;
    std::vector<Numbers> vertexNumbers(positions.size());
    std::vector<TriangleIndices> newTriangles = triangles;
    for (std::size_t t = 0; t < newTriangles.size(); ++t) {
        const Numbers& numbers = perTriangle[t];
        for (std::uint16_t* corner : {&newTriangles[t].a, &newTriangles[t].b, &newTriangles[t].c}) {
            const std::uint16_t vertex = *corner;
            // The outer optional is empty while no triangle has used the vertex. The inner one is
            // empty when its first triangle is not animated, which is an owner like any other.
            if (!owner[vertex]) {
                owner[vertex] = numbers;
                vertexNumbers[vertex] = numbers;
                continue;
            }
            if (*owner[vertex] == numbers)
                continue;
            // Say vertex 5 of a mesh of 20 is used by an animated triangle and then by two plain
            // ones. The first keeps 5, the second gets the copy 20, and the third finds 20 in
            // copies and uses it too.
            const auto key = std::make_pair(vertex, numbersIndex(numbers));
            const auto made = copies.find(key);
            if (made != copies.end()) {
                *corner = made->second;
                continue;
            }
            // Tested before the new index is narrowed to 16 bits. Only local copies have changed
            // by now, so mesh is still whole on return.
            if (newPositions.size() >= kMaxMeshVertices) {
                reason = "the mesh would need more than " + std::to_string(kMaxMeshVertices)
                         + " vertices to keep the frames of its triangles apart";
                return false;
            }
            const auto copy = static_cast<std::uint16_t>(newPositions.size());
            // Positions, first-set coordinates and numbers grow together, so that one index fits
            // all three.
            newPositions.push_back(positions[vertex]);
            newFirst.push_back(first[vertex]);
            vertexNumbers.push_back(numbers);
            copies.emplace(key, copy);
            *corner = copy;
        }
    }

    // The longest animation sets the number of sets. Without any animation it stays 1, and the
    // mesh keeps just its first set.
    std::uint32_t sets = 1;
    for (const Numbers& numbers : perTriangle)
        if (numbers)
            sets = std::max(sets, numbers->frames);
    // Every set starts as a copy of the first, so vertices without numbers need no further work
    // and set 0 is already right.
    std::vector<Mesh::TextureArray> unrolled(sets, newFirst);
    for (std::uint32_t set = 1; set < sets; ++set) {
        for (std::size_t v = 0; v < newFirst.size(); ++v) {
            const Numbers& numbers = vertexNumbers[v];
            // Shorter animations start over. With animations of 4 and 8 frames there are 8 sets,
            // and set 6 shows frame 2 of the shorter one. The remainder needs at least 1 frame,
            // which textureAnimationNumbersProblem demands of new numbers.
            if (numbers)
                unrolled[set][v] = frameCoordinate(newFirst[v], set % numbers->frames, numbers->frameWidth, numbers->frameHeight);
        }
    }

    Mesh edited;
    edited.setName(mesh.getName());
    edited.setTeamColours(mesh.teamColours());
    for (const Vertex<float>& position : newPositions)
        edited.addVertex(position);
    for (const TriangleIndices& triangle : newTriangles)
        edited.addTriangle(triangle);
    for (Mesh::TextureArray& set : unrolled)
        edited.addTextureArray(std::move(set));
    for (const KXMConnector& connector : mesh.getConnectors())
        edited.addConnector(connector);
    edited.gameData() = data;
    // When the last animation goes, the list is emptied rather than left full of empty entries. An
    // empty list is how a mesh without animation is told apart in the check at the top.
    const bool isAnimated = std::any_of(perTriangle.begin(), perTriangle.end(), [](const Numbers& n) { return n.has_value(); });
    edited.gameData().triangleAnimations = isAnimated ? std::move(perTriangle) : std::vector<Numbers>{};
    edited.updateBounds();
    mesh = std::move(edited);
    return true;
}

std::vector<Numbers> numbersPerTriangle(const Mesh& mesh)
{
    std::vector<Numbers> perTriangle = mesh.gameData().triangleAnimations;
    // A mesh without animation has an empty list. The resize fills it with empty entries, so that
    // it can be indexed by triangle.
    perTriangle.resize(mesh.faceCount());
    return perTriangle;
}

bool animate(Mesh& mesh, const std::vector<int>& triangles, const Numbers& numbers, std::string& reason)
{
    reason = trianglesProblem(mesh, triangles);
    // Empty numbers mean that the animation is taken away, so there is nothing to check.
    if (reason.empty() && numbers)
        reason = textureAnimationNumbersProblem(*numbers);
    if (!reason.empty())
        return false;
    std::vector<Numbers> perTriangle = numbersPerTriangle(mesh);
    for (const int triangle : triangles)
        perTriangle[static_cast<std::size_t>(triangle)] = numbers;
    return reanimate(mesh, std::move(perTriangle), reason);
}

// The mesh's triangles given by which (of the mesh before the edit) get the numbers, as the
// edit called name; animation names the one the edit is about, -1 for none.
template <typename Which>
EditResult animateEdit(KXM& model, int mesh, int animation, std::string name, Which which, const Numbers& numbers)
{
    // The level is checked first, since getMesh needs one that exists.
    std::string problem = levelProblem(model, mesh);
    if (problem.empty() && animation >= 0)
        problem = animationProblem(model.getMesh(mesh), animation);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    Mesh edited = model.getMesh(mesh);
    std::string reason;
    // which runs to its end before animate changes the copy, so it sees the old numbers, and its
    // result is a list of its own.
    if (!animate(edited, which(edited), numbers, reason))
        return refusedEdit(std::move(reason));
    EditResult result;
    result.change.name = std::move(name);
    // The old mesh is moved into the change and its place filled by the next statement; nothing
    // may read it in between. The list of meshes keeps its order, so the one mesh is enough for
    // the undo and the renumbering stays empty.
    result.change.meshes.emplace_back(mesh, std::move(model.getMesh(mesh)));
    model.getMesh(mesh) = std::move(edited);
    return result;
}

// The animation must be one that textureAnimationsOf lists, as the index is used without a test.
std::vector<int> trianglesOf(const Mesh& mesh, int animation)
{
    return textureAnimationsOf(mesh)[static_cast<std::size_t>(animation)].triangles;
}

} // namespace

std::vector<MeshTextureAnimation> textureAnimationsOf(const Mesh& mesh)
{
    std::vector<MeshTextureAnimation> animations;
    const auto& perTriangle = mesh.gameData().triangleAnimations;
    // Going through the triangles in order sorts both the animations and their triangles. For the
    // numbers A, none, B, A the result is A with triangles 0 and 3, then B with triangle 2.
    for (std::size_t t = 0; t < perTriangle.size(); ++t) {
        if (!perTriangle[t])
            continue;
        const auto found = std::find_if(animations.begin(), animations.end(),
                                        [&](const MeshTextureAnimation& a) { return a.numbers == *perTriangle[t]; });
        if (found != animations.end())
            found->triangles.push_back(static_cast<int>(t));
        else
            animations.push_back({*perTriangle[t], {static_cast<int>(t)}});
    }
    return animations;
}

std::string textureAnimationNumbersProblem(const TextureAnimation& numbers)
{
    if (numbers.frames < 1 || numbers.frames > kMaxTextureFrames)
        return "a texture animation has 1 to " + std::to_string(kMaxTextureFrames) + " frames, not "
               + std::to_string(numbers.frames);
    if (!isFraction(numbers.frameWidth) || !isFraction(numbers.frameHeight))
        return "a frame is at most the page's size: its width and height are fractions of the page from 0 to 1";
    return {};
}

EditResult makeTextureAnimation(KXM& model, int mesh, const std::vector<int>& triangles, const TextureAnimation& numbers)
{
    return animateEdit(model, mesh, -1, "New Texture Animation", [&](const Mesh&) { return triangles; }, numbers);
}

EditResult addToTextureAnimation(KXM& model, int mesh, int animation, const std::vector<int>& triangles)
{
    // The numbers are an argument of animateEdit and so are looked up before it checks the mesh.
    // That is why the indices are tested here, ahead of getMesh and the list access.
    const auto numbersOf = [&]() -> Numbers {
        if (mesh < 0 || mesh >= model.meshCount())
            return std::nullopt;
        const std::vector<MeshTextureAnimation> animations = textureAnimationsOf(model.getMesh(mesh));
        if (animation < 0 || static_cast<std::size_t>(animation) >= animations.size())
            return std::nullopt;
        return animations[static_cast<std::size_t>(animation)].numbers;
    };
    return animateEdit(model, mesh, animation, "Add to Texture Animation", [&](const Mesh&) { return triangles; },
                       numbersOf());
}

EditResult takeOutOfTextureAnimation(KXM& model, int mesh, const std::vector<int>& triangles)
{
    return animateEdit(model, mesh, -1, "Take out of Texture Animation", [&](const Mesh&) { return triangles; },
                       std::nullopt);
}

EditResult removeTextureAnimation(KXM& model, int mesh, int animation)
{
    return animateEdit(model, mesh, animation, "Remove Texture Animation",
                       [animation](const Mesh& edited) { return trianglesOf(edited, animation); }, std::nullopt);
}

// The triangles are chosen by their old numbers. If the new ones equal those of another animation,
// the two count as one afterwards and later animations may move up an index.
EditResult changeTextureAnimation(KXM& model, int mesh, int animation, const TextureAnimation& numbers)
{
    return animateEdit(model, mesh, animation, "Change Texture Animation",
                       [animation](const Mesh& edited) { return trianglesOf(edited, animation); }, numbers);
}
