#pragma once

// The formats a model file can be in.
enum class ModelFileType { Kxm, ThreeDs, Obj, Pie };

// "KXM", "3DS", "OBJ" or "PIE".
const char* modelFileTypeName(ModelFileType type);
