#pragma once

// An object that receives animation ticks.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    virtual void animate() = 0;
};
