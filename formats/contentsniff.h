#pragma once

#include "modelformats.h"

#include <cstdint>
#include <optional>
#include <string>

// Telling a model file's format from its first bytes, for a file whose name has no suffix of
// a format, and telling text that the readers cannot take.

// How many bytes of a file's start the functions below look at.
constexpr std::size_t kSniffBytes = 512;

// The format head (the start of a file of fileSize bytes) shows: 3DS for a main chunk
// (0x4D4D) whose length could be the file's, GLB for its magic "glTF", glTF for JSON text, PIE
// or KXM for text that starts with that word, else OBJ for text whose lines are OBJ statements
// or comments, with at least one statement. Nullopt with the reason for anything else.
std::optional<ModelFileType> modelFileTypeFromContent(const std::string& head, std::uint64_t fileSize,
                                                      std::string& problem);

// Why a text reader cannot take text that starts so ("the file is UTF-16 text: save it as
// UTF-8"), or the empty string.
std::string textEncodingProblem(const std::string& head);
