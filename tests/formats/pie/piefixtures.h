#pragma once

#include "pie/piemodel.h"
#include "streamcapture.h"
#include "tempdir.h"

#include <iostream>
#include <sstream>
#include <string>

// Loading the hand-written PIE fixtures of tests/data/pie and PIE text of the tests.

inline std::string pieFixturePath(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/pie/" + name;
}

inline std::string pieFixture(const std::string& name)
{
    return readFile(pieFixturePath(name));
}

struct PieReadOutcome {
    bool ok;
    // What the read wrote to the standard output stream.
    std::string output;
};

template <typename Model>
PieReadOutcome readPieText(Model& model, const std::string& text)
{
    std::istringstream in(text);
    StreamCapture output(std::cout);
    const bool ok = model.read(in);
    return {ok, output.text()};
}

template <typename Model>
std::string writePie(const Model& model)
{
    std::ostringstream out;
    model.write(out);
    return out.str();
}
