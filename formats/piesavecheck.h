#pragma once

#include "kxm.h"

#include <string>

// Save preflight for PIE 3: the first reason why the model cannot be written so that the PIE
// reader reads it back, or "" (the shared geometry rules of savecheck.h included).
std::string pieSaveProblem(const KXM& model);

// Corner indices are signed 16-bit numbers.
constexpr std::size_t kMaxPieLevelPoints = 32768;
