#pragma once

#include <string>

// The file-name part of a texture reference, after its last '/' or '\': a model names its
// textures, never where to look for them, so no file can make ORVA look outside its search
// folders and the model's own folder; "." and ".." name no texture. Every reader keeps texture
// names through this.
std::string bareTextureName(const std::string& reference);
