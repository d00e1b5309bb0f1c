/*
 * Flattens a glTF node tree into a list of nodes with world matrices. placeGltfNodes takes its
 * starting nodes from rootsOf, then walks the tree with a stack of its own; each node's transform
 * comes from localMatrix and is multiplied onto the world matrix of its parent, which is already
 * in the list. The first bad index, repeated node or malformed transform ends the walk with a
 * reason, and the nodes placed until then stay in the list. transformedPoint and linearDeterminant
 * work on the resulting matrices.
 */
#include "gltf/gltfscenegraph.h"

#include <algorithm>
#include <utility>

namespace {

constexpr GltfMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Below a parent without a transform, a child keeps its own numbers exactly (a sum with zero
// products would turn -0 into +0).
GltfMatrix product(const GltfMatrix& a, const GltfMatrix& b)
{
    if (a == kIdentity)
        return b;
    GltfMatrix result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            // Element (row, column) lies at column * 4 + row, so this sums row "row" of a times
            // column "column" of b. With a on the left, b's transform acts on a point first and
            // a's after it.
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    }
    return result;
}

// T * R * S, the order glTF composes a node's transform in.
bool localMatrix(const GltfNode& node, GltfMatrix& matrix, std::string& problem)
{
    // A matrix takes precedence: when it is given, translation, rotation and scale are not even
    // looked at.
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) {
            problem = "its matrix does not have 16 numbers";
            return false;
        }
        std::copy(node.matrix.begin(), node.matrix.end(), matrix.begin());
        return true;
    }
    // An empty list means the property was not given and gets its neutral value below; any other
    // size must be exact, because the elements are then read by fixed index.
    const bool sizesFit = (node.translation.empty() || node.translation.size() == 3) &&
                          (node.rotation.empty() || node.rotation.size() == 4) &&
                          (node.scale.empty() || node.scale.size() == 3);
    if (!sizesFit) {
        problem = "its translation, rotation or scale has the wrong number of values";
        return false;
    }
    const std::vector<double> t = node.translation.empty() ? std::vector<double>{0, 0, 0} : node.translation;
    const std::vector<double> q = node.rotation.empty() ? std::vector<double>{0, 0, 0, 1} : node.rotation;
    const std::vector<double> s = node.scale.empty() ? std::vector<double>{1, 1, 1} : node.scale;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The quaternion is x, y, z, w and must have length 1 for this formula to give a pure
    // rotation. Each source line is one column. For a quarter turn about z, z * z = z * w = 0.5,
    // so the first column becomes (0, 1, 0): the x axis turns onto y.
    const GltfMatrix rotation = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
                                 2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
                                 2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
                                 0,                       0,                       0,                       1};
    matrix = rotation;
    // Scaling whole columns is R * S, so the scale acts along the node's own axes before the
    // rotation. A scale of (2, 1, 1) doubles elements 0 to 2 alone.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            matrix[column * 4 + row] *= s[column];
    }
    // Set after the scaling, so that the offset itself is neither scaled nor rotated.
    matrix[12] = t[0];
    matrix[13] = t[1];
    matrix[14] = t[2];
    return true;
}

// Picks where the walk starts; a scene that lists no nodes is valid and gives no roots.
bool rootsOf(const GltfDocument& document, std::vector<int>& roots, std::string& problem)
{
    // With scenes but no default, scene 0 is used. A default index in a file without scenes also
    // enters here and fails the range check.
    if (document.scene >= 0 || !document.scenes.empty()) {
        const int scene = document.scene >= 0 ? document.scene : 0;
        if (static_cast<std::size_t>(scene) >= document.scenes.size()) {
            problem = "the default scene " + std::to_string(scene) + " is not in the file";
            return false;
        }
        roots = document.scenes[scene].nodes;
        return true;
    }
    std::vector<bool> isChild(document.nodes.size(), false);
    for (const GltfNode& node : document.nodes) {
        for (const int child : node.children) {
            // An index out of range is only skipped here; the walk reports it when it comes to the
            // parent.
            if (child >= 0 && static_cast<std::size_t>(child) < isChild.size())
                isChild[child] = true;
        }
    }
    for (std::size_t i = 0; i < document.nodes.size(); ++i) {
        if (!isChild[i])
            roots.push_back(static_cast<int>(i));
    }
    return true;
}

} // namespace

bool placeGltfNodes(const GltfDocument& document, std::vector<GltfPlacedNode>& placed, std::string& problem)
{
    std::vector<int> roots;
    if (!rootsOf(document, roots, problem))
        return false;
    std::vector<bool> reached(document.nodes.size(), false);
    // (node, parent's place); walked without recursion, so no depth of tree can exhaust the stack.
    std::vector<std::pair<int, int>> pending;
    // Pushed in reverse because the stack pops from the end: roots 0 and 3 go in as 3, 0, so 0 and
    // its whole subtree are placed before 3.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        pending.emplace_back(*root, -1);
    while (!pending.empty()) {
        // Copied out, not referenced, since pop_back destroys the entry.
        const auto [index, parent] = pending.back();
        pending.pop_back();
        if (index < 0 || static_cast<std::size_t>(index) >= document.nodes.size()) {
            problem = "node " + std::to_string(index) + " is not in the file";
            return false;
        }
        // Besides cycles, this catches a scene that lists one root twice or lists a node that is
        // also another's child. It also bounds the walk, as no node is expanded more than once.
        if (reached[index]) {
            problem = "node " + std::to_string(index) + " is reached twice in the node graph (a cycle or a shared child)";
            return false;
        }
        reached[index] = true;
        const GltfNode& node = document.nodes[index];
        GltfMatrix local;
        std::string reason;
        if (!localMatrix(node, local, reason)) {
            problem = "node " + std::to_string(index) + ": " + reason;
            return false;
        }
        // This may refer into placed, which push_back can reallocate. The product is complete
        // before the list grows, and the reference must not be used after that.
        const GltfMatrix& above = parent < 0 ? kIdentity : placed[parent].world;
        placed.push_back({index, parent, product(above, local)});
        const int place = static_cast<int>(placed.size()) - 1;
        // Children carry the parent's place in the list, not its node index; the two differ as
        // soon as the walk order departs from the file's order.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            pending.emplace_back(*child, place);
    }
    // Without a scene every node is shown from the roots: one not reached from them lies in a
    // cycle, which a file with no scene to list its roots would otherwise show as nothing.
    if (document.scene < 0 && document.scenes.empty()) {
        // Two nodes naming each other as child are both marked as children, so there are no roots,
        // the walk places nothing, and node 0 is found here.
        const auto unreached = std::find(reached.begin(), reached.end(), false);
        if (unreached != reached.end()) {
            problem = "node " + std::to_string(unreached - reached.begin()) + " lies in a cycle of the node graph";
            return false;
        }
    }
    return true;
}

// The point is taken with w = 1 and the matrix's bottom row is ignored. Sums run in double and are
// narrowed to float once, at the end.
Vertex<float> transformedPoint(const GltfMatrix& m, const Vertex<float>& p)
{
    if (m == kIdentity)
        return p;
    return {static_cast<float>(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
            static_cast<float>(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]),
            static_cast<float>(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
}

// Expanded along the first row, elements 0, 4 and 8. A scale of (-1, 2, 3) gives -6.
double linearDeterminant(const GltfMatrix& m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}
