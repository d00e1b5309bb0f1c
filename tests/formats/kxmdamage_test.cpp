/*
 * Damages a valid two-mesh KXM text, by cutting it short or by changing single bytes, and gives
 * each reader call a fresh stream over the bytes. The sweeps do the damage; the code here supplies
 * the reader, the text and the positions to change.
 */
#include "damagesweep.h"
#include "modelbuilders.h"

#include <cctype>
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

// The positions of directive letters and of digits: where a single change alters a keyword
// or a count.
std::vector<std::size_t> keywordAndNumberPositions(const std::string& text)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The casts matter because these functions are undefined for negative char values. Digits
        // of coordinates, indices and the texture name are picked too, not just those of counts.
        if (std::isupper(static_cast<unsigned char>(text[i])) || std::isdigit(static_cast<unsigned char>(text[i])))
            positions.push_back(i);
    }
    return positions;
}

} // namespace

TEST(KxmDamage, EveryTruncationFailsCleanlyOrLoadsAValidModel)
{
    sweepTruncations(readKxmBytes, validFile());
}

TEST(KxmDamage, EverySingleByteChangeOfKeywordsAndCountsFailsCleanlyOrLoadsAValidModel)
{
    const std::string valid = validFile();
    sweepByteChanges(readKxmBytes, valid, keywordAndNumberPositions(valid), std::string("09-+x \n\0", 8));
}
