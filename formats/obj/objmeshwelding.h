#pragma once

#include "mesh.h"
#include "obj/objmeshbuilder.h"
#include "obj/objrecords.h"
#include "obj/objstablelist.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Builds the OBJ reader's meshes from the faces of its objects, on a few threads of its own
// when they can be started: each object is numbered independently of the others, so each is
// built on one thread while the reader reads on. The faces go on in runs of kFacesPerRun; a
// few runs wait at most, and handing on one more waits for room, so the faces held stay
// bounded however large the file.
class ObjMeshWelding {
public:
    static constexpr std::size_t kFacesPerRun = 1 << 14;

    // What became of one object: its mesh, or its parts when it needs more than
    // kMaxMeshVertices vertices.
    struct Built {
        std::vector<Mesh> meshes;
    };

    // The lists are the file's, which the reader fills on its thread: the faces' indices
    // point into them.
    ObjMeshWelding(const ObjStableList<Vertex<float>>& positions, const ObjStableList<UV<float>>& textureCoordinates);
    ~ObjMeshWelding();
    ObjMeshWelding(const ObjMeshWelding&) = delete;
    ObjMeshWelding& operator=(const ObjMeshWelding&) = delete;

    // Starts an object; expectedVertices (0 when unknown) sizes its tables.
    void startObject(std::size_t expectedVertices);
    // A face of the current object, its indices checked against the lists.
    void addFace(const ObjFace& face)
    {
        m_faces.push_back(face);
        if (m_faces.size() == kFacesPerRun)
            handOn(false);
    }
    // Ends the current object, naming its mesh. The last object of a file that has started no
    // thread is built on the caller's thread, by takeBuilt.
    void finishObject(const std::string& name, bool isLast);
    // Waits for the objects finished so far and hands them over in the order they were
    // finished. An exception thrown while building (running out of memory) comes out here.
    std::vector<Built> takeBuilt();

private:
    class Workers;

    void handOn(bool endsObject, const std::string& name = {}, bool isLast = false);

    const ObjStableList<Vertex<float>>& m_positions;
    const ObjStableList<UV<float>>& m_textureCoordinates;
    std::vector<ObjFace> m_faces;
    std::size_t m_expectedVertices = 0;
    bool m_startsObject = false;
    std::unique_ptr<Workers> m_workers;
};
