/*
 * Every edit here first builds a problem text and returns a refused edit while the model is still
 * untouched. An accepted one goes through editConnectors, which puts the level's mesh into the
 * change, alters a copy of the connector list and hands that list back to the mesh. Edits that
 * alter which connector has which number then record the old and new numbers in the change's
 * renumbering, in terms of the list before the edit.
 */
#include "edits/connectoredits.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

std::string positionProblem(const Vertex<float>& position)
{
    // One NaN or infinite coordinate is enough to refuse the position.
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        return {};
    return "a connector's position must be finite numbers";
}

// The level's connectors changed to what change makes of them, as one edit.
template <typename Change> EditResult editConnectors(KXM& model, int level, std::string name, Change change)
{
    EditResult result;
    Mesh& mesh = model.getMesh(level);
    result.change.name = std::move(name);
    // Has to come before setConnectors, after which the mesh already carries the new list.
    result.change.meshes.emplace_back(level, mesh);
    std::vector<KXMConnector> connectors = mesh.getConnectors();
    change(connectors);
    mesh.setConnectors(std::move(connectors));
    return result;
}

} // namespace

std::string connectorProblem(const KXM& model, int level, int connector)
{
    // The level is checked first because getMesh below needs one that exists.
    std::string problem = levelProblem(model, level);
    if (!problem.empty())
        return problem;
    const int count = static_cast<int>(model.getMesh(level).connectorCount());
    if (connector >= 0 && connector < count)
        return {};
    // Levels print from 1 and connectors from 0, so level index 1 reads as level 2 while connector
    // 5 stays 5.
    const std::string wanted = "level " + std::to_string(level + 1) + " has no connector " + std::to_string(connector);
    if (count == 0)
        return wanted + ": it has no connectors";
    if (count == 1)
        return wanted + ": it has connector 0 only";
    return wanted + ": it has connectors 0 to " + std::to_string(count - 1);
}

EditResult addConnector(KXM& model, int level, const Vertex<float>& position)
{
    std::string problem = levelProblem(model, level);
    if (problem.empty())
        problem = positionProblem(position);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // The count before the append is the number the new connector gets: with three connectors, 0
    // to 2, it becomes 3.
    const int count = static_cast<int>(model.getMesh(level).connectorCount());
    EditResult result = editConnectors(model, level, "Add Connector", [&position](std::vector<KXMConnector>& connectors) {
        connectors.emplace_back(position.x, position.y, position.z);
    });
    result.change.renumbering.addConnector({ level, count });
    return result;
}

EditResult moveConnector(KXM& model, int level, int connector, const Vertex<float>& position)
{
    std::string problem = connectorProblem(model, level, connector);
    if (problem.empty())
        problem = positionProblem(position);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // The connector is replaced in its place, so no number changes and nothing is renumbered.
    return editConnectors(model, level, "Move Connector", [&](std::vector<KXMConnector>& connectors) {
        connectors[static_cast<std::size_t>(connector)] = { position.x, position.y, position.z };
    });
}

EditResult removeConnector(KXM& model, int level, int connector)
{
    std::string problem = connectorProblem(model, level, connector);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // Read before the erase, because the renumbering below speaks of the old numbers.
    const int count = static_cast<int>(model.getMesh(level).connectorCount());
    EditResult result = editConnectors(model, level, "Remove Connector",
        [connector](std::vector<KXMConnector>& connectors) { connectors.erase(connectors.begin() + connector); });
    result.change.renumbering.renumberConnector({ level, connector }, std::nullopt);
    // Removing connector 1 of four maps 1 to nothing and moves 2 and 3 down to 1 and 2. When the
    // last one goes, the range starts at count and holds no connector.
    result.change.renumbering.shiftConnectors(level, connector + 1, count, -1);
    return result;
}

EditResult shiftConnector(KXM& model, int level, int connector, int offset)
{
    std::string problem = connectorProblem(model, level, connector);
    if (problem.empty() && offset != -1 && offset != 1)
        problem = "a connector moves up or down by one place";
    // The connector itself is known to exist here and offset is -1 or 1, so a problem with the
    // neighbour can only mean the end of the list: connector 0 with offset -1 asks for -1.
    if (problem.empty() && !connectorProblem(model, level, connector + offset).empty())
        problem = offset < 0 ? "the first connector cannot move up" : "the last connector cannot move down";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    EditResult result = editConnectors(model, level, offset < 0 ? "Move Connector Up" : "Move Connector Down",
        [connector, offset](std::vector<KXMConnector>& connectors) {
            std::swap(connectors[static_cast<std::size_t>(connector)],
                connectors[static_cast<std::size_t>(connector + offset)]);
        });
    // A swap changes two numbers, so both are recorded: connector 2 with offset 1 gives 2 to 3 and
    // 3 to 2.
    result.change.renumbering.renumberConnector({ level, connector }, ConnectorPlace { level, connector + offset });
    result.change.renumbering.renumberConnector({ level, connector + offset }, ConnectorPlace { level, connector });
    return result;
}
