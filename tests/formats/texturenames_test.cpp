// Every reader keeps only the file-name part of a texture reference, so no model can make
// ORVA look for a texture outside its search folders and the model's own folder.

#include "modelbytes.h"
#include "threeds/threedsbytes.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

TEST(TextureNames, EveryReaderKeepsOnlyTheFileName)
{
    using namespace threeds;
    // The 3DS cases share this one-triangle mesh.
    const std::string triangle = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faces({{0, 1, 2}});
    // Starts at LEVELS, so each PIE case only puts its own header and texture lines in front.
    const std::string pieLevel = "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n";
    struct Case {
        const char* label;
        ModelFileType type;
        // A std::string with its own length, since 3DS is a binary format and its bytes may
        // include zeros.
        std::string text;
        kxm_texture_type_t slot;
        const char* name;
    };
    const Case cases[] = {
        {"KXM, a climb out of the folder", ModelFileType::Kxm, "KXM 2\nTEXTURE ../../../../etc/passwd\nMESHES 0\n",
         TexDiffuse, "passwd"},
        {"KXM, an absolute path", ModelFileType::Kxm, "KXM 2\nTEXTURE /etc/shadow\nMESHES 0\n", TexDiffuse, "shadow"},
        {"KXM, the folder above", ModelFileType::Kxm, "KXM 2\nTEXTURE ..\nMESHES 0\n", TexDiffuse, ""},
        {"KXM, the folder itself", ModelFileType::Kxm, "KXM 2\nTEXTURE maps/.\nMESHES 0\n", TexDiffuse, ""},
        {"3DS, the folder above", ModelFileType::ThreeDs, file(material("m", "..") + mesh("M", triangle)), TexDiffuse, ""},
        {"KXM, backslashes", ModelFileType::Kxm, "KXM 2\nTEXTURE C:\\textures\\page-7.png\nMESHES 0\n", TexDiffuse,
         "page-7.png"},
        {"PIE texture with a folder", ModelFileType::Pie, "PIE 3\nTYPE 200\nTEXTURE 0 texpages\\page-7.png 0 0\n" + pieLevel,
         TexDiffuse, "page-7.png"},
        {"PIE mask from the bare name", ModelFileType::Pie,
         "PIE 3\nTYPE 10200\nTEXTURE 0 texpages\\page-7.png 0 0\n" + pieLevel, TexTCMask, "page-7_tcmask.png"},
        {"PIE normal map with a folder", ModelFileType::Pie,
         "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nNORMALMAP 0 ..\\maps\\page-7_nm.png\n" + pieLevel, TexNormalMap,
         "page-7_nm.png"},
        {"3DS, a climb out of the folder", ModelFileType::ThreeDs,
         file(material("m", "../../../../etc/passwd") + mesh("M", triangle)), TexDiffuse, "passwd"},
        {"3DS, backslashes", ModelFileType::ThreeDs, file(material("m", "maps\\skin.png") + mesh("M", triangle)),
         TexDiffuse, "skin.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::istringstream in(c.text);
        KXM model;
        LoadReport report;
        // A text that does not load ends the test here, because an empty name from a half-read
        // model could pass for the expected result of the ".." cases.
        ASSERT_TRUE(readModel(c.type, in, model, report)) << report.oneLine();
        // Only the slot of the case is checked, as a PIE file can fill several: the normal map
        // case also names a diffuse texture.
        EXPECT_EQ(model.getTexture(c.slot), c.name);
    }
}
