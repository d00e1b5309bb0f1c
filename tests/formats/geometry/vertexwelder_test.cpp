// The welder against plain searches: for the ordered rule a std::map, whose search path
// matters where near-equal corners make its order no strict weak order; for the first-within
// rule a walk over every vertex made so far.

#include "geometry/vertexwelder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Values a few float steps around 0, 1 and 2, and around the tolerance, where agreement
// within it is not transitive.
std::vector<float> nearValues(float tolerance)
{
    std::vector<float> values;
    for (const float centre : {0.0f, 1.0f, 2.0f, tolerance}) {
        float below = centre;
        float above = centre;
        values.push_back(centre);
        for (int step = 0; step < 3; ++step) {
            below = std::nextafter(below, -10.0f);
            above = std::nextafter(above, 10.0f);
            values.push_back(below);
            values.push_back(above);
        }
    }
    values.push_back(-0.0f);
    values.push_back(0.5f * tolerance);
    values.push_back(-tolerance);
    return values;
}

bool within(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// The order of the ordered rule, written out plainly: positions first, unless within the
// tolerance, then texture coordinates, when apart by more than it in some coordinate (which
// differ from "unless within" for values that are not numbers).
struct ReferenceOrder {
    bool operator()(const WeldCorner& a, const WeldCorner& b) const
    {
        const Vertex<float>& p = a.position;
        const Vertex<float>& q = b.position;
        if (!(within(p.x, q.x, FLT_EPSILON) && within(p.y, q.y, FLT_EPSILON) && within(p.z, q.z, FLT_EPSILON)))
            return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
        return std::tie(a.uv.u, a.uv.v) < std::tie(b.uv.u, b.uv.v)
               && (std::fabs(a.uv.u - b.uv.u) > FLT_EPSILON || std::fabs(a.uv.v - b.uv.v) > FLT_EPSILON);
    }
};

template <typename MakeCorner>
void expectWeldingAsMap(MakeCorner makeCorner, std::uint32_t seed)
{
    const std::vector<float> values = nearValues(FLT_EPSILON);
    std::mt19937 random(seed);
    SCOPED_TRACE(seed);
    for (int round = 0; round < 200; ++round) {
        VertexWelder welder({WeldMatch::kOrdered, FLT_EPSILON, FLT_EPSILON});
        std::map<WeldCorner, std::uint32_t, ReferenceOrder> reference;
        // Mostly far-apart corners first, so the hash answers before near corners end it.
        const int farCorners = static_cast<int>(random() % 40);
        for (int i = 0; i < 120; ++i) {
            auto pick = [&] {
                if (i < farCorners)
                    return static_cast<float>(random() % 5) * 3.0f;
                return values[random() % values.size()];
            };
            const WeldCorner corner = makeCorner(pick);
            const auto expected = reference.emplace(corner, static_cast<std::uint32_t>(reference.size()));
            const VertexWelder::Weld weld = welder.weld(corner);
            ASSERT_EQ(weld.vertex, expected.first->second) << "round " << round << ", corner " << i;
            ASSERT_EQ(weld.isNew, expected.second) << "round " << round << ", corner " << i;
        }
        ASSERT_EQ(welder.vertexCount(), reference.size());
    }
}

} // namespace

TEST(VertexWelder, OrderedRuleFindsWhatTheOrderedMapFinds)
{
    expectWeldingAsMap([](auto pick) { return WeldCorner{{pick(), pick(), pick()}, {0.0f, 0.0f}}; }, 1);
    expectWeldingAsMap([](auto pick) { return WeldCorner{{pick(), pick(), pick()}, {pick(), pick()}}; }, 3);
    // Corners that are not finite numbers go to the map at once.
    expectWeldingAsMap(
        [](auto pick) {
            const float x = pick();
            return WeldCorner{{x == 0.0f ? INFINITY : x, pick(), pick()}, {pick(), x == 1.0f ? NAN : pick()}};
        },
        4);
    // One position with many texture coordinates, far apart first and then near ones: the
    // hash must hand over to the map with its numbering exactly.
    expectWeldingAsMap(
        [count = 0](auto pick) mutable {
            ++count;
            return WeldCorner{{1, 2, 3}, {static_cast<float>(count % 90) * 3.0f, count > 100 ? pick() : 0.0f}};
        },
        5);
}

TEST(VertexWelder, FirstWithinRuleFindsTheFirstAcceptedNearVertex)
{
    constexpr float kUvTolerance = 0.0001f;
    const std::vector<float> positions = nearValues(FLT_EPSILON);
    std::vector<float> uvs = nearValues(kUvTolerance);
    uvs.push_back(0.5f * kUvTolerance + kUvTolerance);
    uvs.push_back(NAN);
    std::mt19937 random(6);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        VertexWelder welder({WeldMatch::kFirstWithin, FLT_EPSILON, kUvTolerance});
        std::vector<WeldCorner> made;
        // The caller's own test, here an arbitrary mark per vertex.
        std::vector<bool> accepted;
        for (int i = 0; i < 150; ++i) {
            // Few positions, so that some gather more corners than a short list holds.
            WeldCorner corner{{positions[random() % 7], positions[random() % 2], 0.0f},
                              {uvs[random() % uvs.size()], uvs[random() % uvs.size()]}};
            if (random() % 20 == 0)
                corner.position.z = INFINITY;
            std::uint32_t expected = 0;
            while (expected < made.size()) {
                const WeldCorner& at = made[expected];
                if (within(at.position.x, corner.position.x, FLT_EPSILON)
                    && within(at.position.y, corner.position.y, FLT_EPSILON)
                    && within(at.position.z, corner.position.z, FLT_EPSILON)
                    && within(at.uv.u, corner.uv.u, kUvTolerance) && within(at.uv.v, corner.uv.v, kUvTolerance)
                    && accepted[expected])
                    break;
                ++expected;
            }
            const VertexWelder::Weld weld =
                welder.weld(corner, [&](std::uint32_t vertex) { return static_cast<bool>(accepted[vertex]); });
            ASSERT_EQ(weld.vertex, expected) << "corner " << i;
            ASSERT_EQ(weld.isNew, expected == made.size()) << "corner " << i;
            if (weld.isNew) {
                made.push_back(corner);
                accepted.push_back(random() % 4 != 0);
            }
        }
    }
}

// A position shared by thousands of texture coordinates, each distinct: every one is its own
// vertex, and each comes back as it was made, whichever is asked.
TEST(VertexWelder, KeepsEveryTextureCoordinateOfASharedPosition)
{
    for (const WeldMatch match : {WeldMatch::kOrdered, WeldMatch::kFirstWithin}) {
        VertexWelder welder({match, FLT_EPSILON, 0.0001f});
        auto uvOf = [](std::uint32_t i) { return UV<float>{static_cast<float>(i % 100) * 0.01f, static_cast<float>(i / 100) * 0.01f}; };
        for (std::uint32_t i = 0; i < 5000; ++i) {
            const VertexWelder::Weld weld = welder.weld({{1.5f, -2.0f, 0.25f}, uvOf(i)});
            ASSERT_EQ(weld.vertex, i);
            ASSERT_TRUE(weld.isNew);
        }
        for (std::uint32_t i = 0; i < 5000; i += 7) {
            const VertexWelder::Weld weld = welder.weld({{1.5f, -2.0f, 0.25f}, uvOf(i)});
            ASSERT_EQ(weld.vertex, i);
            ASSERT_FALSE(weld.isNew);
        }
    }
}
