/*
 * Loads a whole glTF file into memory, has tinygltf parse it, and tallies what the parsed model
 * holds. The main file and external buffers go through the same reading function, which is called
 * directly for the first and handed to the library as a callback for the others. The remaining
 * callbacks are stubs that do no work, so the cost is reading and parsing alone.
 */
#include "gltfparseonly.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <fstream>
#include <tiny_gltf.h>

namespace {

bool readWholeFile(std::vector<unsigned char>* bytes, std::string* error, const std::string& path, void*)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    // Read at its size in one piece, as the library's own file reader does.
    in.seekg(0, std::ios::end);
    bytes->resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0, std::ios::beg);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // A read that ends short of the measured size sets the fail state, so a partly filled buffer
    // is never reported as success.
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

// Claims every path exists, which leaves a missing file to be found when readWholeFile tries to
// open it.
bool anyFileExists(const std::string&, void*)
{
    return true;
}

std::string unexpandedPath(const std::string& path, void*)
{
    return path;
}

bool writeNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

// Images are taken as they are, undecoded, as the project's reader takes them.
bool keepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

// "models/a.gltf" gives "models"; a bare "a.gltf" gives ".", the current folder.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

bool parseGltfOnly(const std::string& path, GltfParseCounts& counts, std::string& error)
{
    std::vector<unsigned char> bytes;
    if (!readWholeFile(&bytes, &error, path, nullptr))
        return false;
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({anyFileExists, unexpandedPath, readWholeFile, writeNoFile, nullptr});
    loader.SetImageLoader(keepImage, nullptr);
    tinygltf::Model model;
    std::string warning;
    const auto size = static_cast<unsigned int>(bytes.size());
    // The content decides the format, not the file name; the size test comes first so that a file
    // under four bytes is not read past its end.
    const bool isBinary = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
    const bool parsed =
        isBinary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), size, folderOf(path))
                 : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                              size, folderOf(path));
    if (!parsed)
        return false;
    // Bytes and primitives are added to what counts already holds, so the caller passes a fresh
    // one; a failed parse leaves it untouched.
    for (const tinygltf::Buffer& buffer : model.buffers)
        counts.bufferBytes += buffer.data.size();
    counts.accessors = model.accessors.size();
    counts.meshes = model.meshes.size();
    for (const tinygltf::Mesh& mesh : model.meshes)
        counts.primitives += mesh.primitives.size();
    return true;
}
