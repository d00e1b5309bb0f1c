// Writes the inputs of scripts/bench-vs-assimp.sh into a folder: grid.obj (65,536 vertices,
// 130,050 triangles, with texture coordinates, as two objects), grid-whole.obj (the same as one
// object), objects.obj (40 objects, 144,000 vertices) and objects-160.obj (160 objects, 55 MB,
// 1.1 million triangles) through ORVA's own OBJ writer, objects-640.glb (640 such objects, 73 MB,
// 4.5 million triangles) through its glTF writer, points.pie (a PIE 3 model of 30,000 points) and shared.pie (a
// PIE 3 level of 21,000 triangles over 16 points, each corner with its own texture coordinate).

#include "benchmodels.h"
#include "modelbytes.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

template <typename Write>
bool writeFile(const std::string& path, Write write)
{
    std::ofstream out(path, std::ios::binary);
    write(out);
    out.close();
    if (!out) {
        std::cerr << "orva-bench-inputs: cannot write " << path << '\n';
        return false;
    }
    return true;
}

void writeObjectsGlb(std::ostream& out)
{
    std::string bytes;
    std::string problem;
    if (!serializeModel(ModelFileType::Glb, benchmodels::objectsModel(640), bytes, problem)) {
        std::cerr << "orva-bench-inputs: " << problem << '\n';
        out.setstate(std::ios::failbit);
    }
    out << bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: orva-bench-inputs FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = writeFile(folder + "/grid.obj", [](std::ostream& out) { benchmodels::gridModel().exportToOBJ(out); })
                         && writeFile(folder + "/grid-whole.obj",
                                      [](std::ostream& out) { benchmodels::wholeGridModel().exportToOBJ(out); })
                         && writeFile(folder + "/objects.obj",
                                      [](std::ostream& out) { benchmodels::objectsModel().exportToOBJ(out); })
                         && writeFile(folder + "/objects-160.obj",
                                      [](std::ostream& out) { benchmodels::objectsModel(160).exportToOBJ(out); })
                         && writeFile(folder + "/objects-640.glb", writeObjectsGlb)
                         && writeFile(folder + "/points.pie", [](std::ostream& out) { out << benchmodels::pie3Text(); })
                         && writeFile(folder + "/shared.pie",
                                      [](std::ostream& out) { out << benchmodels::sharedPointsPie3Text(); });
    return written ? 0 : 1;
}
