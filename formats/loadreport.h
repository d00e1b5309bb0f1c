#pragma once

#include <iostream>
#include <string>
#include <vector>

// One message of a load, in words for people: "expected three numbers for point 2, found 'x'".
struct ReportMessage {
    std::string text;
    // The line of the file it concerns, counting from 1; 0 when unknown or already in text.
    long long line = 0;
    // Where in ORVA it was raised ("KXM::read"): only the standard-stream forms print it.
    const char* origin = "loadModelFile";

    // text after "line N: " when the line is known.
    std::string shown() const;
};

// The warning of a file that shows ORVA's naming (an animation material, a "connector.L.N"
// node, the model's root node) but none of its game data: it comes from an editor that left
// the custom properties out. Each edge adds how it takes the game data from the original.
constexpr const char* kNoGameDataWarning =
    "the glTF holds no TYPE, events or ANIMOBJECT: in Blender's glTF export, tick Include \xe2\x96\xb8 Custom "
    "Properties";

// What a load found: at most one error (the readers stop at the first) and the warnings
// before it, in the order they were raised. The readers fill it; only the program's edges
// (the converter, the window) show it.
struct LoadReport {
    ReportMessage error;
    std::vector<ReportMessage> warnings;

    bool failed() const { return !error.text.empty(); }
    // Records the first error; false, for "return report.fail(...)".
    bool fail(std::string text, const char* origin, long long line = 0);
    void warn(std::string text, const char* origin, long long line = 0);
    // The warnings, then the error, separated by spaces: a load's outcome as one line.
    std::string oneLine() const;
};

// The report as the readers' standard-stream forms write it: "origin - text", warnings to
// the standard output stream (or warningStream) and the error to the standard error stream.
// withLines adds the line to the texts that carry one apart; lineEnd ends each message.
void printReport(const LoadReport& report, bool withLines = true, const char* lineEnd = "\n",
                 std::ostream& warningStream = std::cout);
