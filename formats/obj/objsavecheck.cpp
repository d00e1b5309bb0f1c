/*
 * Tests the texture name, mesh names, then geometry, stopping at the first problem.
 */
#include "obj/objsavecheck.h"

#include "savecheck.h"

std::string objSaveProblem(const KXM& model)
{
    // Text after a break would leave the comment and be parsed as OBJ lines.
    if (model.getTexture(TexDiffuse).find_first_of("\r\n") != std::string::npos)
        return "the diffuse texture name holds a line break";
    const std::string names = meshNameSaveProblem(model);
    return names.empty() ? geometrySaveProblem(model) : names;
}
