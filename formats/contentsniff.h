#pragma once

#include "formatrow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Telling a model file's format from its first bytes, for a file whose name has no suffix of
// a format, and telling text that the readers cannot take.

// The format head (the first kSniffBytes bytes of a file of fileSize bytes) shows: the row of
// the table whose content check matches it, of the highest priority and then the earliest.
// Text formats are asked only when the text is in an encoding their readers take. Nullopt with
// the reason for anything else.
std::optional<ModelFileType> modelFileTypeFromContent(const std::string& head, std::uint64_t fileSize,
                                                      std::string& problem);

// The same among the given rows: the row, or null with the reason.
const ModelFormat* formatFromContent(const std::vector<ModelFormat>& formats, const std::string& head,
                                     std::uint64_t fileSize, std::string& problem);

// Why a text reader cannot take text that starts so ("the file is UTF-16 text: save it as
// UTF-8"), or the empty string.
std::string textEncodingProblem(const std::string& head);
