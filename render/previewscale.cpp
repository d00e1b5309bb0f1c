/*
 * Holds the uniform factor and the axis factors apart and multiplies them on each read, so setting
 * one leaves the others as they were.
 */
#include "previewscale.h"

void PreviewScale::set(Axis axis, float factor)
{
    switch (axis) {
    case Axis::All:
        m_all = factor;
        break;
    case Axis::X:
        m_axes.x = factor;
        break;
    case Axis::Y:
        m_axes.y = factor;
        break;
    case Axis::Z:
        m_axes.z = factor;
        break;
    }
    m_isPending = true;
}

void PreviewScale::reset()
{
    m_all = 1.0f;
    m_axes = {1.0f, 1.0f, 1.0f};
    m_isPending = false;
}

Vertex<float> PreviewScale::factors() const
{
    // With 2 for all and 0.5 for x: (1, 2, 2).
    return {m_all * m_axes.x, m_all * m_axes.y, m_all * m_axes.z};
}

Vertex<float> PreviewScale::factorsFor(int meshIndex) const
{
    if (m_mesh < 0 || meshIndex == m_mesh)
        return factors();
    return {1.0f, 1.0f, 1.0f};
}
