#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <istream>

// The KXM reader behind KXM::read: the model from in's position on, into model (emptied
// first, without meshes on failure), with the first error and its line in report.
bool readKxm(std::istream& in, KXM& model, LoadReport& report);

// The report as KXM::read and Mesh::read write it on the standard error stream: each message
// after "KXM::read - " or "Mesh::read - ", without its line and without a line break.
void printKxmReport(LoadReport report);
