#pragma once

#include "formatrow.h"

#include <string>

// Saving into a file that is not a regular one (a device, a FIFO, a socket): the bytes go
// straight into it, since replacing it with a new file, as a regular file is saved, would
// destroy it. A FIFO that no program reads from is refused instead of waiting for one.
// False with the system's reason ("No space left on device") when opening or a write fails.
bool writeIntoSpecialFile(const std::string& path, const ModelWriter& writer, std::string& problem);
