/*
 * Chooses binary or text glTF by the file name and passes the shared save a callback that prepares
 * the unit's writer.
 */
#include "unitexport.h"

SaveResult saveGltfUnitFile(const QString& fileName, const GltfUnit& unit)
{
    // A name without a model suffix gives an empty optional, which equals neither format.
    const std::optional<ModelFileType> type = modelFileTypeBySuffix(fileName);
    if (type != ModelFileType::Glb && type != ModelFileType::Gltf) {
        SaveResult refused;
        refused.error = QStringLiteral("a unit is exported as glTF: name the file .glb or .gltf");
        return refused;
    }
    const bool binary = type == ModelFileType::Glb;
    return saveWrittenFile(fileName, [&unit, binary](SaveReport& report) { return prepareGltfUnitWriter(unit, binary, report); });
}
