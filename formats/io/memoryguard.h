#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <new>
#include <stdexcept>

// Runs read (a reader or a load check on model); running out of memory in it is a failed read
// like any other: the model is emptied and the report's error is "not enough memory", so that
// no input can end the program by exhausting memory.
template <typename Read>
bool readWithinMemory(KXM& model, LoadReport& report, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    model.clear();
    report.error = {};
    return report.fail("not enough memory", "loadModelFile");
}
