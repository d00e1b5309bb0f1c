#pragma once

#include "kxm.h"

#include <iostream>
#include <new>
#include <stdexcept>

// Runs read (a reader or a load check on model); running out of memory in it is a failed read
// like any other: the model is emptied and "not enough memory" goes to the standard error
// stream, so that no input can end the program by exhausting memory.
template <typename Read>
bool readWithinMemory(KXM& model, Read read)
{
    try {
        return read();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    model.clear();
    std::cerr << "loadModelFile - not enough memory\n";
    return false;
}
