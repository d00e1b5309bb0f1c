/*
 * Records where levels and connectors go in one step and answers lookups by old number. Entries
 * for connectors are kept apart from those for levels, and a lookup tries the connector first,
 * then its level, then leaves the number alone. Every default-constructed object draws a new step
 * number, which copies and inverses share.
 */
#include "edits/renumbering.h"

#include <atomic>

namespace {

std::uint64_t newStep()
{
    static std::atomic<std::uint64_t> steps{0};
    return ++steps;
}

} // namespace

Renumbering::Renumbering() : m_step(newStep()) {}

void Renumbering::renumberLevel(int from, std::optional<int> to)
{
    m_levels[from] = to;
}

void Renumbering::renumberConnector(ConnectorPlace from, std::optional<ConnectorPlace> to)
{
    m_connectors[from] = to;
}

void Renumbering::addConnector(ConnectorPlace added)
{
    m_added.push_back(added);
}

void Renumbering::shiftLevels(int first, int count, int offset)
{
    for (int level = first; level < count; ++level)
        renumberLevel(level, level + offset);
}

void Renumbering::shiftConnectors(int level, int first, int count, int offset)
{
    for (int connector = first; connector < count; ++connector)
        renumberConnector({level, connector}, ConnectorPlace{level, connector + offset});
}

std::optional<int> Renumbering::level(int before) const
{
    const auto found = m_levels.find(before);
    return found == m_levels.end() ? before : found->second;
}

std::optional<ConnectorPlace> Renumbering::connector(ConnectorPlace before) const
{
    const auto found = m_connectors.find(before);
    // A connector's own entry wins even if it says removed, or if its level was removed. A merge
    // relies on this to move connectors out of the level it deletes.
    if (found != m_connectors.end())
        return found->second;
    const std::optional<int> after = level(before.level);
    if (!after)
        return std::nullopt;
    return ConnectorPlace{*after, before.connector};
}

std::vector<ConnectorPlace> Renumbering::removedConnectors() const
{
    std::vector<ConnectorPlace> removed;
    for (const auto& [from, to] : m_connectors)
        if (!to)
            removed.push_back(from);
    return removed;
}


Renumbering Renumbering::inverse() const
{
    Renumbering inverse;
    // Replaces the number the constructor has just drawn, so that isSameStep holds between a step
    // and its inverse.
    inverse.m_step = m_step;
    for (const auto& [from, to] : m_levels)
        if (to)
            inverse.m_levels[*to] = from;
    // Removed and added trade places: a removed connector {1, 0} is listed as added here, and an
    // added one gets an entry without a target.
    for (const auto& [from, to] : m_connectors) {
        if (to)
            inverse.m_connectors[*to] = from;
        else
            inverse.m_added.push_back(from);
    }
    for (const ConnectorPlace& added : m_added)
        inverse.m_connectors[added] = std::nullopt;
    return inverse;
}
