#pragma once

#include "kxm.h"
#include "loadcheck.h"
#include "modelbytes.h"
#include "modelfiles.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

// Reading the glTF fixtures of tests/data/gltf, and glTF bytes of the tests, capturing what the
// reader says.

inline std::string gltfFixturePath(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/gltf/" + name;
}

inline std::string gltfFixture(const std::string& name)
{
    return readFile(gltfFixturePath(name));
}

// The report's error, and its warnings one a line.
struct GltfRead {
    bool ok = false;
    KXM model;
    std::string errors;
    std::string output;
};

inline void takeReport(GltfRead& read, const LoadReport& report)
{
    read.errors = report.error.shown();
    for (const ReportMessage& warning : report.warnings)
        read.output += (read.output.empty() ? "" : "\n") + warning.shown();
}

// Through the in-memory entry point and the load checks, as loadModelFile runs them.
inline GltfRead readGltfBytes(const std::string& bytes)
{
    GltfRead read;
    std::istringstream in(bytes);
    std::string problem;
    LoadReport report;
    read.ok = readModel(ModelFileType::Glb, in, read.model, report) && checkLoadedModel(read.model, problem);
    if (!problem.empty())
        report.fail(problem, "loadModelFile");
    takeReport(read, report);
    return read;
}

inline GltfRead loadGltfFile(const std::string& path)
{
    GltfRead read;
    LoadReport report;
    read.ok = loadModelFile(QString::fromStdString(path), read.model, report);
    takeReport(read, report);
    return read;
}

inline std::string gltfBytes(const KXM& model, ModelFileType type)
{
    std::string bytes;
    std::string problem;
    EXPECT_TRUE(serializeModel(type, model, bytes, problem)) << problem;
    return bytes;
}

// Every occurrence of from in text replaced by to; the text must hold it.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    EXPECT_NE(text.find(from), std::string::npos) << from;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
