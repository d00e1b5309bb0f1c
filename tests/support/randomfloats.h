#pragma once

#include <cstdint>
#include <cstring>
#include <random>

// Floats of every magnitude and sign, also infinities and NaNs: uniformly random bit patterns.
class RandomFloats {
public:
    explicit RandomFloats(std::uint32_t seed) : m_random(seed) {}

    float next()
    {
        const std::uint32_t pattern = m_bits(m_random);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
    }

private:
    std::mt19937 m_random;
    std::uniform_int_distribution<std::uint32_t> m_bits;
};
