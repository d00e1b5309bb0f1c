/*
 * Looks for the first reason a model cannot be saved as KXM: texture name, then mesh names, then
 * geometry.
 */
#include "kxm/kxmsavecheck.h"

#include "names.h"
#include "savecheck.h"

#include <algorithm>
#include <cctype>

std::string kxmSaveProblem(const KXM& model)
{
    const std::string diffuse = model.getTexture(TexDiffuse);
    // The reader ends a name at white space, so "my tex.png" would come back as "my".
    if (std::any_of(diffuse.begin(), diffuse.end(), [](unsigned char c) { return std::isspace(c); }))
        return "the diffuse texture name \"" + printableName(diffuse) + "\" holds white space";
    const std::string names = meshNameSaveProblem(model);
    return names.empty() ? geometrySaveProblem(model) : names;
}
