#pragma once

#include "kxm.h"

#include <string>

// KXM's save preflight: the diffuse name is a single token, every mesh name passes
// isValidName, and the geometry rules of every format hold. The empty string when it can.
std::string kxmSaveProblem(const KXM& model);
