#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// A connector by its level and its number in the level, both from 0.
struct ConnectorPlace {
    int level = 0;
    int connector = 0;

    friend bool operator==(const ConnectorPlace& a, const ConnectorPlace& b)
    {
        return a.level == b.level && a.connector == b.connector;
    }
    friend bool operator<(const ConnectorPlace& a, const ConnectorPlace& b)
    {
        return std::tie(a.level, a.connector) < std::tie(b.level, b.connector);
    }
};

// How one step (an edit, its undo or its redo) renumbered the model's levels and their
// connectors: the number each level and connector has after the step, or that the step
// removed it. A connector keeps its number in its level and goes where its level goes, unless
// the step renumbered it by itself. What is not named keeps its number.
//
// Whatever is mounted by number ("level 1, connector 0") follows it and stays on the connector
// it was on. Positions play no part: a mirror swaps the places of a left and a right connector
// and renumbers nothing.
class Renumbering {
public:
    // Each renumbering made by an edit is a step of its own; its inverse and their copies are
    // the same step, so that what a removal left without its connector can come back on the
    // undo of that removal and of no other.
    Renumbering();

    // Level `from` (numbered before the step) is `to` after it, or removed with its connectors.
    void renumberLevel(int from, std::optional<int> to);
    void renumberConnector(ConnectorPlace from, std::optional<ConnectorPlace> to);
    // The step added the connector (numbered after the step).
    void addConnector(ConnectorPlace added);
    // Levels from `first` on (before the step) move by `offset`; the level count is `count`.
    void shiftLevels(int first, int count, int offset);
    // Connectors of the level from `first` on move by `offset`; the level has `count` of them.
    void shiftConnectors(int level, int first, int count, int offset);

    // The level's or connector's number after the step, nothing when the step removed it.
    std::optional<int> level(int before) const;
    std::optional<ConnectorPlace> connector(ConnectorPlace before) const;
    // The connectors the step removed (numbered before it), and those it added (numbered
    // after it): the undo of a removal adds back what the removal took.
    std::vector<ConnectorPlace> removedConnectors() const;
    std::vector<ConnectorPlace> addedConnectors() const { return m_added; }

    // The renumbering that puts every number back, as undoing the step does: what the step
    // removed is put back, what it added is removed.
    Renumbering inverse() const;
    bool isSameStep(const Renumbering& other) const { return m_step == other.m_step; }
    bool isEmpty() const { return m_levels.empty() && m_connectors.empty() && m_added.empty(); }

private:
    std::uint64_t m_step;
    std::map<int, std::optional<int>> m_levels;
    std::map<ConnectorPlace, std::optional<ConnectorPlace>> m_connectors;
    std::vector<ConnectorPlace> m_added;
};
