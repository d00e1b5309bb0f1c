#pragma once

#include "kxm.h"

#include <string>

// Run on every model a reader produced, before it is handed on: each mesh must address only
// its own vertices (at most 65,536), carry texture-coordinate sets of one entry per vertex and
// texture animation for none or every one of its triangles;
// a mesh without any set gets one filled with (0, 0). On failure the model is left without
// meshes and error names the mesh (position and name) and the reason.
bool checkLoadedModel(KXM& model, std::string& error);
