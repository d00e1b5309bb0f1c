#pragma once

#include "kxm.h"
#include "pie/piemodel.h"

#include <string>

// Save preflight for PIE 3: the first reason why the model cannot be written so that the PIE
// reader reads it back, or "" (the shared geometry rules of savecheck.h included). The model
// is converted on the way, since the point limit applies to the levels; converted holds the
// result for writing when there is no problem.
std::string pieSaveProblem(const KXM& model, Pie3Model& converted);
// The same for PIE 2: what version 2 holds only approximately is rounded (unkeptdata.h names
// it), not refused.
std::string pie2SaveProblem(const KXM& model, Pie2Model& converted);

// Corner indices are signed 16-bit numbers.
constexpr std::size_t kMaxPieLevelPoints = 32768;
