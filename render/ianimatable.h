#pragma once

// An object that receives animation ticks. The viewer ticks its animatable drawables every
// kAnimationTickMs milliseconds, and only while playback is on and one of them is animated.
class IAnimatable {
public:
    static constexpr int kAnimationTickMs = 40;

    virtual ~IAnimatable() = default;
    // One tick: kAnimationTickMs milliseconds later.
    virtual void animate() = 0;
    // Whether ticks would change anything drawn.
    virtual bool isAnimated() const = 0;
    // Back to the first frame, as drawn without playback.
    virtual void rewind() = 0;
};
