#pragma once

#include "edits/renumbering.h"
#include "gamedata.h"
#include "kxm.h"
#include "mesh.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How an edit of the model says what it changed, so that an editor can undo it.
//
// An edit is a free function on a KXM (connectoredits.h, gamedataedits.h, keyframeedits.h,
// leveledits.h). It checks everything first and then either refuses, leaving the model as it
// was and saying why in EditResult::error, or makes the whole change and hands back the parts
// it touched as they were before, in EditResult::change. revertChange puts such parts back
// and returns the parts it replaced, which is the change that puts the edit forward again, so
// undo and redo are one call:
//
//     EditResult result = moveConnector(model, 0, 2, {10, 4, 0});
//     if (!result.isDone()) { show(result.error); return; }
//     ModelChange redo = revertChange(model, result.change);  // undone
//     ModelChange undo = revertChange(model, redo);           // done again
//
// Each side also says how the step that handed it back renumbered levels and connectors: the
// edit's change how the edit did, revertChange's how putting the change back did (the
// inverse), so that what is mounted by number follows without guessing.
//
// A change holds whole meshes and the whole model share of the game data, never pieces of
// them: an edit copies what it is about to change, so a new edit needs no undo of its own.
// Levels are meshes (a PIE file's level is one mesh of the model) and are numbered from 0
// here; the messages number them from 1, as the window and the command line show them.
struct ModelChange {
    // The name of the undo step, "Move Connector".
    std::string name;
    // The model's TYPE bits, EVENT lines and PIE version, when the edit changed them.
    std::optional<ModelGameData> gameData;
    // Each mesh the edit changed, by its index, when the list of meshes kept its length and
    // order.
    std::vector<std::pair<int, Mesh>> meshes;
    // The whole list of meshes, when the edit added, removed or reordered levels.
    std::optional<std::vector<Mesh>> meshList;
    // How the step that handed back this change renumbered the levels and connectors.
    Renumbering renumbering;

    bool changesMeshList() const { return meshList.has_value(); }
    bool isEmpty() const { return !gameData && meshes.empty() && !meshList; }
};

struct EditResult {
    // Empty when the edit was made.
    std::string error;
    // Made, but worth telling: "TYPE bit 0x200 ... is written clear".
    std::vector<std::string> warnings;
    ModelChange change;

    bool isDone() const { return error.empty(); }
};

EditResult refusedEdit(std::string error);

// Puts the parts of the change into the model and returns the parts it replaced, under the
// same name. The change must come from an edit of this model, or from revertChange on it.
ModelChange revertChange(KXM& model, const ModelChange& change);

// The problem of naming level (from 0) of the model, for a message: "" when it has the level,
// else "the model has no level 4: it has levels 1 to 3".
std::string levelProblem(const KXM& model, int level);
