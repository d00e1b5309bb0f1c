/*
 * Damages three valid OBJ files at each byte that is not white space and expects the importer to
 * fail cleanly or load a valid model.
 */
#include "damagesweep.h"
#include "objtesting.h"

#include <cctype>

namespace {

bool importObjBytes(const std::string& bytes, KXM& model)
{
    return importObjText(model, bytes).ok;
}

// Every byte that is not white space: OBJ keywords are single letters and every number counts.
std::vector<std::size_t> recordPositions(const std::string& text)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters because isspace is undefined for negative values, which char may hold.
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            positions.push_back(i);
    }
    return positions;
}

} // namespace

TEST(ObjDamage, EverySingleByteChangeFailsCleanlyOrLoadsAValidModel)
{
    for (const char* name : {"objects-materials-normals.obj", "relative-indices.obj", "groups-crlf-colours.obj"}) {
        SCOPED_TRACE(name);
        const std::string valid = readFile(objFixturePath(name));
        // The length is passed because the string would otherwise end before its zero byte.
        sweepByteChanges(importObjBytes, valid, recordPositions(valid), std::string("09-/.vfo#x \n\0", 14));
    }
}
