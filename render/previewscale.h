#pragma once

#include "geometry.h"

// The scale preview of the edited model: factors that are drawn but reach the vertex data
// only when they are applied, and the mesh they act on (-1: every mesh).
class PreviewScale {
public:
    // The uniform factor, or the factor of one axis.
    enum class Axis { All, X, Y, Z };

    // Sets the axis's factor; the preview is pending from then on.
    void set(Axis axis, float factor);
    // All four factors 1 and nothing pending; the mesh stays.
    void reset();

    // The uniform factor times each axis factor.
    Vertex<float> factors() const;
    // The factors that apply to the mesh: the preview's, or 1 for a mesh it leaves out.
    Vertex<float> factorsFor(int meshIndex) const;
    bool isPending() const { return m_isPending; }

    // No range check: an index past the last mesh selects none.
    void setMesh(int meshIndex) { m_mesh = meshIndex; }
    int mesh() const { return m_mesh; }

private:
    float m_all = 1.0f;
    Vertex<float> m_axes{1.0f, 1.0f, 1.0f};
    int m_mesh = -1;
    bool m_isPending = false;
};
