// Taking the game data of the file a model was made from.

#include "gamedatatransfer.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

// The bits, events and mask come from the original; how the model's own numbers were read does
// not, or a model from a glTF file would count as read from PIE 2 and keep its decimal points
// in a PIE 2 save.
TEST(GameDataTransfer, TakesTheGameDataButKeepsTheModelsPieVersion)
{
    KXM original;
    original.addMesh(makeTriangle("body", 1, 2, 3));
    original.gameData().typeBits = 0x10200;
    original.gameData().pieVersion = 2;
    original.setTexture(TexTCMask, "page-7_tcmask.png");
    KXM model;
    model.addMesh(makeTriangle("body", 1, 2, 3));

    EXPECT_TRUE(takeGameData(original, model).empty());
    EXPECT_EQ(model.gameData().typeBits, 0x10200u);
    EXPECT_EQ(model.getTexture(TexTCMask), "page-7_tcmask.png");
    EXPECT_EQ(model.gameData().pieVersion, 0u);
}
