#pragma once

#include <algorithm>
#include <cstdint>

// The value types a mesh is made of. They are tightly packed so that an array of them is an
// OpenGL client array as it stands: 3 floats per position, 2 per texture coordinate, and
// three unsigned shorts per triangle (drawn with GL_UNSIGNED_SHORT).

template <typename T>
struct Vertex {
    T x;
    T y;
    T z;
};

template <typename T>
struct UV {
    T u;
    T v;
};

struct TriangleIndices {
    std::uint16_t a;
    std::uint16_t b;
    std::uint16_t c;
};

static_assert(sizeof(Vertex<float>) == 12, "Vertex<float> must be three packed floats");
static_assert(sizeof(UV<float>) == 8, "UV<float> must be two packed floats");
static_assert(sizeof(TriangleIndices) == 6, "TriangleIndices must be three packed 16-bit indices");

template <typename T>
bool operator==(const Vertex<T>& lhs, const Vertex<T>& rhs)
{
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.z == rhs.z;
}

template <typename T>
bool operator!=(const Vertex<T>& lhs, const Vertex<T>& rhs)
{
    return !(lhs == rhs);
}

template <typename T>
bool operator==(const UV<T>& lhs, const UV<T>& rhs)
{
    return lhs.u == rhs.u && lhs.v == rhs.v;
}

template <typename T>
bool operator!=(const UV<T>& lhs, const UV<T>& rhs)
{
    return !(lhs == rhs);
}

inline bool operator==(const TriangleIndices& lhs, const TriangleIndices& rhs)
{
    return lhs.a == rhs.a && lhs.b == rhs.b && lhs.c == rhs.c;
}

inline bool operator!=(const TriangleIndices& lhs, const TriangleIndices& rhs)
{
    return !(lhs == rhs);
}

// Grows the box from min to max to take in p; hasPoint says whether the box holds a point yet,
// and is set once it does.
template <typename T>
void growBox(const Vertex<T>& p, Vertex<T>& min, Vertex<T>& max, bool& hasPoint)
{
    if (!hasPoint) {
        min = max = p;
        hasPoint = true;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}
