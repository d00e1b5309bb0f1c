#pragma once

#include "kxm.h"
#include "streamcapture.h"
#include "tempdir.h"

#include <iostream>
#include <sstream>
#include <string>

// Runs the OBJ import on text or on a fixture of tests/data/obj, with what it writes to the
// standard streams kept apart.
struct ObjImportOutcome {
    bool ok;
    std::string output;
    std::string errors;
};

inline ObjImportOutcome importObjText(KXM& model, const std::string& text)
{
    std::istringstream in(text);
    StreamCapture output(std::cout);
    StreamCapture errors(std::cerr);
    const bool ok = model.importFromOBJ(in);
    return {ok, output.text(), errors.text()};
}

inline std::string objFixturePath(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/obj/" + name;
}

inline ObjImportOutcome importObjFixture(KXM& model, const std::string& name)
{
    return importObjText(model, readFile(objFixturePath(name)));
}

inline std::string exportObj(const KXM& model)
{
    std::ostringstream out;
    model.exportToOBJ(out);
    return out.str();
}
