#pragma once

#include "kxm.h"

#include <string>

// Save preflight for OBJ: the first reason why the model cannot be written as OBJ and read back
// with its objects, or the empty string. Beyond the shared geometry rules, every mesh name must
// pass isValidName (the reader takes one word after "o" and renames anything else), and the
// diffuse texture name, written on a comment line, must hold no line break.
std::string objSaveProblem(const KXM& model);
