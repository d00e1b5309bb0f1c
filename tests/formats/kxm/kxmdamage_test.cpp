/*
 * Writes a valid two-mesh KXM text and hands it, with a reader function, to shared sweeps that cut
 * it short and change single bytes.
 */
#include "damagesweep.h"
#include "modelbuilders.h"

#include <sstream>

namespace {

bool readKxmBytes(const std::string& bytes, KXM& model)
{
    std::istringstream in(bytes);
    return model.read(in);
}

std::string validFile()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeMesh("body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeTriangle("turret", 0, 0, 2));
    return writeKxm(model);
}

} // namespace

TEST(KxmDamage, EveryTruncationFailsCleanlyOrLoadsAValidModel)
{
    sweepTruncations(readKxmBytes, validFile());
}

TEST(KxmDamage, EverySingleByteChangeOfKeywordsAndCountsFailsCleanlyOrLoadsAValidModel)
{
    const std::string valid = validFile();
    // The length of 8 keeps the final NUL, at which a plain literal would end.
    sweepByteChanges(readKxmBytes, valid, keywordAndNumberPositions(valid), std::string("09-+x \n\0", 8));
}
