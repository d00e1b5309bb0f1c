#pragma once

// The formats a model file can be in.
// glTF is two types, since its two forms are written differently: Gltf the .gltf text, Glb the
// binary .glb container; either reader reads both. Pie is PIE 3, what a .pie name is saved as;
// Pie2 is saved only when chosen, and read as Pie is (the reader takes either version).
enum class ModelFileType {
    Kxm,
    ThreeDs,
    Obj,
    Pie,
    Gltf,
    Glb,
    Pie2,
#ifdef ORVA_SAMPLE_FORMAT
    // The tests' sample format (tests/formats/tri/).
    Tri,
#endif
};
