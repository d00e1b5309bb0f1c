#pragma once

#include "displaymesh.h"

#include <QOpenGLBuffer>

#include <cstddef>

class QOpenGLContextGroup;

// A display mesh on the GPU: positions, normals, then every texture-coordinate set one after
// the other in one vertex buffer, and the triangles' corners in an index buffer when the mesh
// is indexed. The buffers belong to the share group of the context current at the upload and
// live until released, uploaded again or that group goes (then they are gone with it); another
// group (a second view, an offscreen picture) needs an upload of its own.
class MeshBuffers {
public:
    MeshBuffers() = default;
    // A buffer has one owner, which releases it.
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Replaces whatever was held; needs a current context with buffer objects (OpenGL 1.5).
    void upload(const DisplayMesh& shown);
    // Gives the buffers back (at once when their group is current, else when it next is).
    void release();
    // Whether draw() can run in the current context: uploaded to its group, or nothing to draw.
    bool isUsableHere() const;
    bool isEmpty() const { return m_vertexCount == 0; }

    // Draws the triangles with the vertex array and, when textureSet is not negative, the
    // normal and texture-coordinate arrays of that set (the set must be one the mesh has);
    // without it those two arrays are left off. The bindings are undone afterwards, so that
    // client arrays drawn later read client memory again.
    void draw(int textureSet);

private:
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_indices{QOpenGLBuffer::IndexBuffer};
    QOpenGLContextGroup* m_group = nullptr;
    std::size_t m_vertexCount = 0;
    std::size_t m_textureSetCount = 0;
    std::size_t m_indexCount = 0;
};
