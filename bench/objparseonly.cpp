/*
 * Parses an OBJ file with tinyobjloader and reduces the lists it builds to four counts, or hands
 * back the parser's message on failure.
 */
#include "objparseonly.h"

#include <tiny_obj_loader.h>

bool parseObjOnly(const std::string& path, ObjParseCounts& counts, std::string& error)
{
    tinyobj::ObjReaderConfig config;
    // Polygons stay whole, so a quad adds one to counts.triangles, not two.
    config.triangulate = false;
    config.vertex_color = false;
    config.mtl_search_path = "";
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(path, config)) {
        error = reader.Error();
        return false;
    }
    const tinyobj::attrib_t& attributes = reader.GetAttrib();
    // The lists are flat: 12 numbers are 4 positions of x, y, z, or 6 texture coordinates of u, v.
    counts.positions = attributes.vertices.size() / 3;
    counts.textureCoordinates = attributes.texcoords.size() / 2;
    counts.shapes = reader.GetShapes().size();
    // Adds to the value already in counts, so the caller must pass a fresh ObjParseCounts.
    for (const tinyobj::shape_t& shape : reader.GetShapes())
        counts.triangles += shape.mesh.num_face_vertices.size();
    return true;
}
