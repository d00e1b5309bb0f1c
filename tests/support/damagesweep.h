#pragma once

#include "kxm.h"
#include "loadcheck.h"
#include "streamcapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

// Damaged-file sweeps: a reader given any damaged copy of a valid file must either fail with
// a model left without meshes, or produce a model that passes the load checks.
using ModelReader = std::function<bool(const std::string& bytes, KXM& model)>;

inline void expectCleanOutcome(const ModelReader& read, const std::string& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    KXM model;
    bool loaded = false;
    {
        StreamCapture errors(std::cerr);
        StreamCapture output(std::cout);
        std::string problem;
        loaded = read(bytes, model) && checkLoadedModel(model, problem);
    }
    if (!loaded) {
        EXPECT_EQ(model.meshCount(), 0);
    }
}

// Every prefix of the file, from empty to one byte short.
inline void sweepTruncations(const ModelReader& read, const std::string& valid)
{
    for (std::size_t length = 0; length < valid.size(); ++length)
        expectCleanOutcome(read, valid.substr(0, length), "prefix of " + std::to_string(length) + " bytes");
}

// Every position of the file given each replacement byte.
inline void sweepByteChanges(const ModelReader& read, const std::string& valid, const std::vector<std::size_t>& positions,
                             const std::string& replacements)
{
    for (const std::size_t position : positions) {
        for (const char replacement : replacements) {
            std::string damaged = valid;
            damaged[position] = replacement;
            expectCleanOutcome(read, damaged, "byte " + std::to_string(position) + " set to " + std::to_string(replacement));
        }
    }
}

// The positions of upper-case letters and digits: where in a text format with upper-case
// directives a single change alters a keyword or a count.
inline std::vector<std::size_t> keywordAndNumberPositions(const std::string& text)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::isupper(static_cast<unsigned char>(text[i])) || std::isdigit(static_cast<unsigned char>(text[i])))
            positions.push_back(i);
    }
    return positions;
}
