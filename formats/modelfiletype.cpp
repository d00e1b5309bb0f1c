/*
 * Gives the display name of a model file type, or "?" for a value outside the enumerators.
 */
#include "modelfiletype.h"

const char* modelFileTypeName(ModelFileType type)
{
    switch (type) {
    case ModelFileType::Kxm:
        return "KXM";
    case ModelFileType::ThreeDs:
        return "3DS";
    case ModelFileType::Obj:
        return "OBJ";
    case ModelFileType::Pie:
        return "PIE";
    }
    return "?";
}
