/*
 * Checks the report of what a save in a given format would lose or alter. Small models are built
 * in memory and passed with a format to unkeptData, which gives finished messages, or to
 * unkeptLosses, which gives its findings as Loss values that lossMessage turns into text. Lists
 * are compared whole, so a missing, extra, reordered or reworded entry fails. The tests themselves
 * write no file.
 */
#include "modelbuilders.h"
#include "unkeptdata.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Everything a model can hold that some format drops.
KXM modelWithEverything()
{
    KXM model;
    Mesh animated = makeMesh("body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
    // Three copies follow the first set as the frames of a four-frame animation. They must not be
    // counted as sets after the first: the expected count of 1 comes from the mesh "layered"
    // alone.
    for (int set = 1; set < 4; ++set)
        animated.addTextureArray(animated.getTextureArrays().front());
    // One entry for each triangle: the first is animated with 4 frames, the second has no
    // animation, which is why the messages speak of 1 triangle and not 2.
    animated.gameData().triangleAnimations = {TextureAnimation{4, 10, 0.25f, 0.5f}, std::nullopt};
    for (int i = 0; i < 12; ++i)
        animated.addConnector({static_cast<float>(i), 0, 0});
    animated.gameData().animation = AnimationObject{250, 0, {AnimationKeyframe{}, AnimationKeyframe{}, AnimationKeyframe{}}};
    model.addMesh(animated);
    Mesh layered = makeTriangle("layered");
    layered.addTextureArray(layered.getTextureArrays().front());
    model.addMesh(layered);
    model.setTexture(TexDiffuse, "page-7.png");
    model.setTexture(TexTCMask, "page-7_tcmask.png");
    model.setTexture(TexNormalMap, "page-7_nm.png");
    model.setTexture(TexSpecularMap, "page-7_sm.png");
    // Bits 0x200 and 0x10000 follow from the texture names and are left out of the report, so of
    // 0x10212 only 0x12 is named as lost.
    model.gameData().typeBits = 0x10212;
    model.gameData().events = {{1, "scbd_run.pie"}, {2, "scbd_die.pie"}};
    return model;
}

} // namespace

TEST(UnkeptData, NamesExactlyWhatEachFormatCannotHold)
{
    using Lines = std::vector<std::string>;
    struct Case {
        ModelFileType format;
        Lines unkept;
    };
    const Case cases[] = {
        {ModelFileType::Pie,
         {"the 1 texture-coordinate set after each mesh's first is not kept by PIE",
          "the specular map page-7_sm.png is not kept by PIE"}},
        {ModelFileType::Kxm,
         {"the texture animation of 1 triangle is kept by KXM as texture-coordinate sets, without its frame counts "
          "and playback rates",
          "the team-colour mask page-7_tcmask.png is not kept by KXM", "the normal map page-7_nm.png is not kept by KXM",
          "the specular map page-7_sm.png is not kept by KXM", "the TYPE bits 0x12 are not kept by KXM",
          "the 2 EVENT lines are not kept by KXM", "the 1 ANIMOBJECT block (with 3 keyframes) is not kept by KXM"}},
        {ModelFileType::Obj,
         {"the texture animation of 1 triangle is not kept by OBJ: only the first frame is",
          "the 1 texture-coordinate set after each mesh's first is not kept by OBJ",
          "the 12 connectors are not kept by OBJ", "the team-colour mask page-7_tcmask.png is not kept by OBJ",
          "the specular map page-7_sm.png is not kept by OBJ", "the TYPE bits 0x12 are not kept by OBJ",
          "the 2 EVENT lines are not kept by OBJ", "the 1 ANIMOBJECT block (with 3 keyframes) is not kept by OBJ"}},
        {ModelFileType::ThreeDs,
         {"the texture animation of 1 triangle is not kept by 3DS: only the first frame is",
          "the 1 texture-coordinate set after each mesh's first is not kept by 3DS",
          "the 12 connectors are not kept by 3DS", "the team-colour mask page-7_tcmask.png is not kept by 3DS",
          "the normal map page-7_nm.png is not kept by 3DS", "the specular map page-7_sm.png is not kept by 3DS",
          "the TYPE bits 0x12 are not kept by 3DS", "the 2 EVENT lines are not kept by 3DS",
          "the 1 ANIMOBJECT block (with 3 keyframes) is not kept by 3DS"}},
    };
    const KXM everything = modelWithEverything();
    KXM plain;
    plain.addMesh(makeTriangle("plain"));
    plain.setTexture(TexDiffuse, "page-1.png");
    // Empty names are no textures, and the textured and mask bits follow the names.
    plain.setTexture(TexTCMask, "");
    // With no mask name, 0x10000 is a derived bit that disagrees with the names. Neither it nor
    // 0x200 is reported, since 0x10200 leaves nothing once both are taken out.
    plain.gameData().typeBits = 0x10200;
    for (const Case& c : cases) {
        SCOPED_TRACE(modelFileTypeName(c.format));
        EXPECT_EQ(unkeptData(everything, c.format), c.unkept);
        EXPECT_EQ(unkeptData(plain, c.format), Lines{});
    }
}

// Saves that write what they cannot read back as it was: 3DS cuts names at 63 bytes and at a
// zero byte, OBJ's material file reads a texture named like an option as an option, and OBJ
// writes no object for a mesh without triangles.
TEST(UnkeptData, NamesWhatASaveWouldNotReadBackAsItWas)
{
    struct Case {
        const char* name;
        ModelFileType format;
        std::string meshName;
        std::string texture;
        bool isEmpty;
        std::vector<std::string> unkept;
    };
    const std::string longName(100, 't');
    // The 3DS rows sit on both sides of the 63-byte limit: 63 letters as a mesh name, and 59
    // letters plus the 4 of ".png" as a texture, pass without a message, while the 100-letter
    // names are reported. The zero-byte name needs its length of 11 spelled out, because a string
    // built from the bare literal would end at "page"; the message shows that byte as \x00.
    const Case cases[] = {
        {"3DS long texture", ModelFileType::ThreeDs, "body", longName + ".png", false,
         {"the texture name " + longName + ".png is not kept as it is by 3DS"}},
        {"3DS long mesh name", ModelFileType::ThreeDs, longName, "page-7.png", false,
         {"the mesh name " + longName + " is not kept as it is by 3DS"}},
        {"3DS zero byte", ModelFileType::ThreeDs, "body", std::string("page\0-7.png", 11), false,
         {"the texture name page\\x00-7.png is not kept as it is by 3DS"}},
        {"3DS at the limit", ModelFileType::ThreeDs, std::string(63, 'm'), std::string(59, 't') + ".png", false, {}},
        {"OBJ option-like texture", ModelFileType::Obj, "body", "-s", false,
         {"the texture name -s is not kept as it is by OBJ"}},
        {"OBJ texture", ModelFileType::Obj, longName, "page-7.png", false, {}},
        {"OBJ empty mesh", ModelFileType::Obj, "body", "page-7.png", true, {"the 1 mesh without triangles is not kept by OBJ"}},
        {"glTF keeps all", ModelFileType::Gltf, longName, "-s", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        model.addMesh(c.isEmpty ? Mesh() : makeTriangle(c.meshName));
        model.getMesh(0).setName(c.meshName);
        model.setTexture(TexDiffuse, c.texture);
        EXPECT_EQ(unkeptData(model, c.format), c.unkept);
    }
}

// Editors keep eight texture-coordinate sets; animation frames need none, as they follow from
// the animation numbers.
TEST(UnkeptData, GltfNamesTheSetsPastEightButNeverTheFrames)
{
    KXM model;
    Mesh layered = makeTriangle("layered");
    // Nine copies after the first make ten sets, two past the eight that are kept.
    for (int set = 1; set < 10; ++set)
        layered.addTextureArray(layered.getTextureArrays().front());
    model.addMesh(layered);
    Mesh animated = makeTriangle("animated");
    // Sixteen sets for the sixteen frames of the animation set below: counted like the other
    // mesh's they would add 8, making 10 instead of 2.
    for (int set = 1; set < 16; ++set)
        animated.addTextureArray(animated.getTextureArrays().front());
    animated.gameData().triangleAnimations = {TextureAnimation{16, 1, 0.125f, 0.25f}};
    model.addMesh(animated);
    for (const ModelFileType format : {ModelFileType::Gltf, ModelFileType::Glb}) {
        SCOPED_TRACE(modelFileTypeName(format));
        EXPECT_EQ(unkeptData(model, format),
                  (std::vector<std::string>{std::string("the 2 texture-coordinate sets past each mesh's 8 (animation "
                                                        "frames aside) are not kept by ") +
                                            modelFormat(format).name}));
    }
}

// One name changed is named; of several, the count and the first.
TEST(UnkeptData, CountsTheMeshNamesASaveChangesAndNamesTheFirst)
{
    KXM model;
    // Lengths 4, 70 and 64: the first fits in 63 bytes, the last is one byte too long. Two names
    // change, and the 70-letter one is the first of them in mesh order.
    for (const std::string& name : {std::string("body"), std::string(70, 'a'), std::string(64, 'b')})
        model.addMesh(makeTriangle(name));
    EXPECT_EQ(unkeptData(model, ModelFileType::ThreeDs),
              std::vector<std::string>{"2 mesh names are not kept as they are by 3DS (the first is " + std::string(70, 'a') + ")"});
    const std::vector<Loss> losses = unkeptLosses(model, ModelFileType::ThreeDs);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].kind, LossKind::MeshNamesChanged);
    EXPECT_EQ(losses[0].count, 2u);
}

// Each loss comes as its kind with its numbers and names, so that the losses of many saves can
// be grouped by kind; its message is that kind's one wording of them.
TEST(UnkeptData, EachLossIsAKindWithItsFacts)
{
    const std::vector<Loss> losses = unkeptLosses(modelWithEverything(), ModelFileType::Obj);
    // Which fields carry a fact depends on the kind: count for things that are counted, name for a
    // texture, number for the lost TYPE bits. An animation block uses two, count for the blocks
    // and number for their keyframes. Fields a kind does not use stay 0 or empty.
    struct Expected {
        LossKind kind;
        std::size_t count;
        std::uint64_t number;
        std::string name;
    };
    const Expected expected[] = {
        { LossKind::TextureAnimationFirstFrame, 1, 0, "" },
        { LossKind::TextureSetsAfterFirst, 1, 0, "" },
        { LossKind::Connectors, 12, 0, "" },
        { LossKind::TeamColourMask, 0, 0, "page-7_tcmask.png" },
        { LossKind::SpecularMap, 0, 0, "page-7_sm.png" },
        { LossKind::TypeBits, 0, 0x12, "" },
        { LossKind::Events, 2, 0, "" },
        { LossKind::AnimationBlocks, 1, 3, "" },
    };
    ASSERT_EQ(losses.size(), std::size(expected));
    for (std::size_t i = 0; i < losses.size(); ++i) {
        SCOPED_TRACE(lossMessage(losses[i]));
        EXPECT_EQ(losses[i].kind, expected[i].kind);
        EXPECT_EQ(losses[i].count, expected[i].count);
        EXPECT_EQ(losses[i].number, expected[i].number);
        EXPECT_EQ(losses[i].name, expected[i].name);
        EXPECT_STREQ(losses[i].format, "OBJ");
    }
    // The same kind in another save reads the same but for its facts.
    Loss connectors(LossKind::Connectors, 1);
    // The format is set by hand on a Loss made outside unkeptLosses, and the count of 1 takes the
    // singular, against "the 12 connectors are" in the list for a full model.
    connectors.format = "3DS";
    EXPECT_EQ(lossMessage(connectors), "the 1 connector is not kept by 3DS");
}

// A batch lists its losses under their kind's wording: one for each kind, naming the format,
// and without the numbers or names that tell one save's loss from another's.
TEST(UnkeptData, EachKindHasItsOwnWordingWithoutFacts)
{
    std::set<std::string> wordings;
    // Steps through the kinds by number, so the two named here must stay the first and last of an
    // enumeration without gaps; a kind added after FrameSizesRounded would go unchecked.
    for (int k = static_cast<int>(LossKind::TextureAnimationAsSets); k <= static_cast<int>(LossKind::FrameSizesRounded);
         ++k) {
        const std::string wording = lossKindMessage(static_cast<LossKind>(k), "OBJ");
        SCOPED_TRACE(wording);
        EXPECT_NE(wording.find("OBJ"), std::string::npos);
        // Digits would betray a count and quotes a name. The wording is asked for OBJ, as the 3 in
        // 3DS would fail this check.
        EXPECT_EQ(wording.find_first_of("0123456789\""), std::string::npos);
        EXPECT_TRUE(wordings.insert(wording).second);
    }
    EXPECT_EQ(lossKindMessage(LossKind::TeamColourMask, "OBJ"), "the team-colour mask is not kept by OBJ");
}
