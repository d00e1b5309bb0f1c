/*
 * Gathers a load's messages and renders them as one line or onto streams. Warnings accumulate in
 * order, while a single error slot, empty until a failure, decides failed().
 */
#include "loadreport.h"

#include <iostream>

std::string ReportMessage::shown() const
{
    return line > 0 ? "line " + std::to_string(line) + ": " + text : text;
}

bool LoadReport::fail(std::string text, const char* origin, long long line)
{
    // A later error is dropped, so the first cause survives; the caller gets false either way.
    if (!failed())
        error = {std::move(text), line, origin};
    return false;
}

void LoadReport::warn(std::string text, const char* origin, long long line)
{
    warnings.push_back({std::move(text), line, origin});
}

std::string LoadReport::oneLine() const
{
    std::string result;
    auto add = [&result](const ReportMessage& message) {
        if (!result.empty())
            result += ' ';
        result += message.shown();
    };
    for (const ReportMessage& warning : warnings)
        add(warning);
    if (failed())
        add(error);
    return result;
}

void printReport(const LoadReport& report, bool withLines, const char* lineEnd, std::ostream& warningStream)
{
    auto print = [withLines, lineEnd](std::ostream& out, const ReportMessage& message) {
        out << message.origin << " - " << (withLines ? message.shown() : message.text) << lineEnd;
    };
    for (const ReportMessage& warning : report.warnings)
        print(warningStream, warning);
    // The error goes to std::cerr even when warningStream redirects the warnings.
    if (report.failed())
        print(std::cerr, report.error);
}
