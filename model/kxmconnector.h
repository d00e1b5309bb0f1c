#pragma once

// An attachment point of a model (the PIE format's CONNECTORS): one position.
class KXMConnector {
public:
    KXMConnector() = default;
    KXMConnector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    virtual ~KXMConnector() = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline bool operator==(const KXMConnector& lhs, const KXMConnector& rhs)
{
    return lhs.x == rhs.x && lhs.y == rhs.y && lhs.z == rhs.z;
}
