// Properties every row of the table of formats must have, whatever formats it lists.

#include "contentsniff.h"
#include "contentstart.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "modelformats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

KXM twoTriangles()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    model.addMesh(makeTriangle("turret", 0, 0, 2));
    return model;
}

} // namespace

// insert reports false for a type already in the set, which catches two rows of one type. Each
// suffix is then looked up in upper case and must find this row or one that shares its reader.
TEST(FormatTable, EveryTypeHasOneRowAndEverySuffixItsFirstRow)
{
    std::set<ModelFileType> types;
    for (const ModelFormat& format : modelFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_TRUE(types.insert(format.type).second);
        // Compares addresses: the lookup must return the table's own row, not an equal copy.
        EXPECT_EQ(&modelFormat(format.type), &format);
        // Without a suffix the loop below would check nothing and pass.
        ASSERT_FALSE(format.suffixes.empty());
        for (const char* suffix : format.suffixes) {
            std::string upper = suffix;
            for (char& c : upper) {
                // Suffixes are kept in lower case and without a dot. The cast is needed because
                // the ctype functions are undefined for negative char values.
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            const ModelFormat* chosen = modelFormatForSuffix(upper);
            ASSERT_NE(chosen, nullptr);
            // Rows that share a suffix are told apart by the file a save would replace.
            if (chosen != &format) {
                // Both rows need the check, and both must have the same reader, so that loading
                // does not depend on which of them the suffix finds.
                EXPECT_NE(chosen->isWrittenAsRead, nullptr) << suffix;
                EXPECT_NE(format.isWrittenAsRead, nullptr) << suffix;
                EXPECT_EQ(chosen->read, format.read) << suffix;
            }
        }
    }
}

// A file a row writes, without its suffix, is read again by the same reader; a text format's
// files are text.
TEST(FormatTable, EveryRowsFilesAreToldByTheirContent)
{
    for (const ModelFormat& format : modelFormats()) {
        SCOPED_TRACE(format.name);
        std::string bytes;
        std::string problem;
        ASSERT_TRUE(serializeModel(format.type, twoTriangles(), bytes, problem)) << problem;
        // The check sees only the head and the full size; substr gives the whole of a shorter
        // file.
        const std::optional<ModelFileType> told =
            modelFileTypeFromContent(bytes.substr(0, kSniffBytes), bytes.size(), problem);
        ASSERT_TRUE(told.has_value()) << problem;
        // Readers are compared, not types, because rows that share a reader may be told as one
        // another.
        EXPECT_EQ(modelFormat(*told).read, format.read) << modelFileTypeName(*told);
        EXPECT_EQ(looksLikeText(bytes), !format.isBinary);
    }
}

namespace {

bool startsWithA(const std::string& head, std::uint64_t)
{
    return !head.empty() && head[0] == 'A';
}

bool isAnything(const std::string&, std::uint64_t)
{
    return true;
}

// The empty braces value-initialise the fields not set here, so that no pointer among them is left
// indeterminate.
ModelFormat sampleRow(ModelFileType type, bool (*matches)(const std::string&, std::uint64_t), int priority, bool isBinary)
{
    ModelFormat row{};
    row.type = type;
    row.name = "sample";
    row.matchesContent = matches;
    row.contentPriority = priority;
    row.isBinary = isBinary;
    return row;
}

} // namespace

TEST(ContentRecognition, TheHighestPriorityWinsAndOfEqualOnesTheEarlierRow)
{
    // Without the length of 8 the string would end at the first zero byte and hold only the A.
    const std::string utf16 = std::string("A\0B\0C\0D\0", 8);
    struct Case {
        const char* name;
        std::vector<ModelFormat> rows;
        std::string head;
        std::optional<ModelFileType> told;
        std::string problem;
    };
    const std::string none = "the name has no model suffix and the file holds no model ORVA knows";
    // In the first case both rows match, and 60 beats 10 although it comes second; in the next the
    // priorities tie at 50 and the first row stays. A row with a null check is passed over even at
    // 90. For UTF-16 the text row at 90 gives way to the binary row at 10.
    const Case cases[] = {
        {"higher later", {sampleRow(ModelFileType::Kxm, isAnything, 10, false), sampleRow(ModelFileType::Obj, startsWithA, 60, false)},
         "A model", ModelFileType::Obj, ""},
        {"equal: earlier", {sampleRow(ModelFileType::Kxm, startsWithA, 50, false), sampleRow(ModelFileType::Obj, isAnything, 50, false)},
         "A model", ModelFileType::Kxm, ""},
        {"only the matching", {sampleRow(ModelFileType::Kxm, startsWithA, 90, false), sampleRow(ModelFileType::Obj, isAnything, 10, false)},
         "B model", ModelFileType::Obj, ""},
        {"no check", {sampleRow(ModelFileType::Kxm, nullptr, 90, false)}, "A model", std::nullopt, none},
        // Text a text reader cannot take is asked of the binary rows alone.
        {"UTF-16, text row", {sampleRow(ModelFileType::Kxm, isAnything, 90, false)}, utf16, std::nullopt,
         "the file is UTF-16 text: save it as UTF-8"},
        {"UTF-16, binary row", {sampleRow(ModelFileType::Kxm, isAnything, 90, false), sampleRow(ModelFileType::Glb, isAnything, 10, true)},
         utf16, ModelFileType::Glb, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty, so that a success which leaves an old message standing fails the
        // comparison below.
        std::string problem = "left over";
        const ModelFormat* told = formatFromContent(c.rows, c.head, c.head.size(), problem);
        EXPECT_EQ(told ? std::optional<ModelFileType>(told->type) : std::nullopt, c.told);
        EXPECT_EQ(problem, c.problem);
    }
}
