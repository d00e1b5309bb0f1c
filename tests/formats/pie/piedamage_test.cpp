#include "damagesweep.h"
#include "pie/pieload.h"
#include "piefixtures.h"

#include <sstream>

namespace {

bool loadPieBytes(const std::string& bytes, KXM& model)
{
    std::istringstream in(bytes);
    LoadReport report;
    return loadPieModel(in, model, report);
}

// Between them every directive: both versions, NORMALMAP, EVENT, CONNECTORS, ANIMOBJECT and
// texture-animated polygons.
const char* const kFixtures[] = {"events_v2.pie", "events_v3.pie", "animated_v2.pie", "animated_v3.pie"};

} // namespace

TEST(PieDamage, FixturesLoad)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        KXM model;
        StreamCapture output(std::cout);
        EXPECT_TRUE(loadPieBytes(pieFixture(name), model));
        EXPECT_GT(model.meshCount(), 0);
    }
}

TEST(PieDamage, EveryTruncationFailsCleanlyOrLoadsAValidModel)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        sweepTruncations(loadPieBytes, pieFixture(name));
    }
}

TEST(PieDamage, EverySingleByteChangeOfKeywordsAndCountsFailsCleanlyOrLoadsAValidModel)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string valid = pieFixture(name);
        sweepByteChanges(loadPieBytes, valid, keywordAndNumberPositions(valid), std::string("09-+.fx \n\0", 10));
    }
}
