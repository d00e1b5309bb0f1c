/*
 * Copies a display mesh into one vertex buffer and, for an indexed mesh, one index buffer, then
 * draws it through the fixed-function array pointers. upload() and draw() share one byte layout,
 * so a change to the order or size of the blocks in one has to be made in the other. The counts
 * are set last, once the buffers are filled, so an early return from upload() leaves an empty
 * object that draw() skips.
 */
#include "meshbuffers.h"

#include <QOpenGLContext>

#include <cassert>
#include <climits>
#include <cstdint>

namespace {

// Where an array starts in the bound buffer, as the gl*Pointer calls take it.
const void* atOffset(std::size_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

void MeshBuffers::upload(const DisplayMesh& shown)
{
    release();
    if (shown.positions.empty() || (shown.isIndexed && shown.triangles.empty()))
        return;
    const std::size_t count = shown.positions.size();
    assert(shown.normals.size() == count);
    const std::size_t pointBytes = count * sizeof(Vertex<float>);
    const std::size_t setBytes = count * sizeof(UV<float>);
    // With 12 bytes a position or normal and 8 a texture coordinate, 100 vertices with two sets
    // take 2 * 1200 + 2 * 800 = 4000 bytes, and set 1 starts at 2400 + 800 = 3200.
    const std::size_t vertexBytes = 2 * pointBytes + shown.textureSets.size() * setBytes;
    const std::size_t indexBytes = shown.triangles.size() * sizeof(TriangleIndices);
    // OpenGL sizes a buffer in a signed int: a mesh larger than that (thousands of texture
    // frames) is not drawn rather than drawn from a buffer too short for it.
    if (vertexBytes > static_cast<std::size_t>(INT_MAX) || indexBytes > static_cast<std::size_t>(INT_MAX))
        return;
    if (!m_vertices.create() || (shown.isIndexed && !m_indices.create())) {
        release();
        return;
    }
    m_vertices.bind();
    m_vertices.allocate(static_cast<int>(vertexBytes));
    m_vertices.write(0, shown.positions.data(), static_cast<int>(pointBytes));
    m_vertices.write(static_cast<int>(pointBytes), shown.normals.data(), static_cast<int>(pointBytes));
    for (std::size_t s = 0; s < shown.textureSets.size(); ++s) {
        assert(shown.textureSets[s].size() == count);
        m_vertices.write(static_cast<int>(2 * pointBytes + s * setBytes), shown.textureSets[s].data(),
                         static_cast<int>(setBytes));
    }
    m_vertices.release();
    if (shown.isIndexed) {
        m_indices.bind();
        m_indices.allocate(shown.triangles.data(), static_cast<int>(indexBytes));
        m_indices.release();
    }
    m_group = QOpenGLContextGroup::currentContextGroup();
    m_vertexCount = count;
    m_textureSetCount = shown.textureSets.size();
    // Zero for a mesh without indices, which is how draw() chooses glDrawArrays over
    // glDrawElements.
    m_indexCount = shown.isIndexed ? shown.triangles.size() * 3 : 0;
}

void MeshBuffers::release()
{
    m_vertices.destroy();
    m_indices.destroy();
    m_group = nullptr;
    m_vertexCount = 0;
    m_textureSetCount = 0;
    m_indexCount = 0;
}

bool MeshBuffers::isUsableHere() const
{
    // A buffer whose group has gone reads as id 0, so a new group at the old address is no match.
    return isEmpty() || (m_vertices.bufferId() != 0 && m_group == QOpenGLContextGroup::currentContextGroup());
}

void MeshBuffers::draw(int textureSet)
{
    // An upload from another share group is skipped, not renewed: the caller has to check
    // isUsableHere() and upload again.
    if (isEmpty() || !isUsableHere())
        return;
    assert(textureSet < static_cast<int>(m_textureSetCount));
    m_vertices.bind();
    glEnableClientState(GL_VERTEX_ARRAY);
    // The gl*Pointer calls record the buffer bound at that moment, so m_vertices has to be bound
    // before them.
    glVertexPointer(3, GL_FLOAT, 0, atOffset(0));
    if (textureSet >= 0) {
        const std::size_t pointBytes = m_vertexCount * sizeof(Vertex<float>);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, atOffset(pointBytes));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0,
                          atOffset(2 * pointBytes + static_cast<std::size_t>(textureSet) * m_vertexCount * sizeof(UV<float>)));
    } else {
        // Switched off explicitly, because an earlier draw with a texture set leaves both arrays
        // enabled.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (m_indexCount > 0) {
        m_indices.bind();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indexCount), GL_UNSIGNED_SHORT, atOffset(0));
        m_indices.release();
    } else {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertexCount));
    }
    m_vertices.release();
}
