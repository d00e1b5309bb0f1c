// orva-mimeinfo's MIME package, type and name lists, each taken from the table of formats: a type
// ORVA declares is text/plain only for a text format, and is told by its suffixes and start.

#include "modelformats.h"
#include "runcommand.h"

#include <gtest/gtest.h>

namespace {

// Runs the tool through the shell and returns what it prints. The argument goes in unquoted, so it
// must be a plain word such as own-types. Standard error is merged into the text, and a failed run
// is reported but its output is still returned.
std::string mimeinfo(const std::string& what)
{
    const CommandResult result = runCommand(shellQuote(ORVA_MIMEINFO_PATH) + " " + what);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// The text of the package's <mime-type> element of type, or "".
std::string typeElement(const std::string& package, const std::string& type)
{
    const std::size_t start = package.find("<mime-type type=\"" + type + "\">");
    if (start == std::string::npos)
        return {};
    // The end is searched from start, so the closing tag of an earlier element is not taken. The
    // closing tag itself is left out.
    return package.substr(start, package.find("</mime-type>", start) - start);
}

} // namespace

TEST(MimeInfo, DeclaresEachOwnTypeAsItsRowSays)
{
    const std::string package = mimeinfo("xml");
    const std::string types = mimeinfo("types");
    const std::string ownTypes = mimeinfo("own-types");
    // The added semicolon lets the first name be found like the others, with one on each side, so
    // a name does not match the end of a longer one.
    const std::string names = ";" + mimeinfo("names");
    for (const ModelFormat& format : modelFormats()) {
        SCOPED_TRACE(format.name);
        if (!format.mimeType)
            continue;
        const std::string listed = std::string(format.mimeType) + ';';
        EXPECT_NE(types.find(listed), std::string::npos);
        EXPECT_NE(names.find(std::string(";") + format.name + ";"), std::string::npos) << names;
        const std::string element = typeElement(package, format.mimeType);
        // A row with a comment is a type declared here; a row without one must be in neither
        // own-types nor the package.
        EXPECT_EQ(ownTypes.find(listed) != std::string::npos, format.mimeComment != nullptr);
        if (!format.mimeComment) {
            EXPECT_EQ(element, "");
            continue;
        }
        ASSERT_NE(element, "");
        EXPECT_NE(element.find(std::string("<comment>") + format.mimeComment + "</comment>"), std::string::npos);
        // Checked both ways: a binary format that claims to be text/plain fails too.
        EXPECT_EQ(element.find("<sub-class-of type=\"text/plain\"/>") != std::string::npos, !format.isBinary);
        for (const char* suffix : format.suffixes)
            EXPECT_NE(element.find(std::string("<glob pattern=\"*.") + suffix + "\"/>"), std::string::npos);
        if (format.mimeMagic) {
            EXPECT_NE(
                element.find("<magic priority=\"" + std::to_string(format.contentPriority) + "\">"), std::string::npos);
            EXPECT_NE(element.find(std::string("value=\"") + format.mimeMagic + "\""), std::string::npos);
        }
    }
}

TEST(MimeInfo, DeclaresTheUnitFileBesideTheFormats)
{
    const std::string element = typeElement(mimeinfo("xml"), "application/x-orva-unit");
    ASSERT_NE(element, "");
    EXPECT_NE(element.find("<glob pattern=\"*.orvaunit\"/>"), std::string::npos);
    EXPECT_NE(element.find("<sub-class-of type=\"application/json\"/>"), std::string::npos);
    EXPECT_NE(mimeinfo("types").find("application/x-orva-unit;"), std::string::npos);
    EXPECT_NE(mimeinfo("own-types").find("application/x-orva-unit;"), std::string::npos);
    // No format name may contain "unit" in lower case, or this fails as well.
    EXPECT_EQ(mimeinfo("names").find("unit"), std::string::npos);
}
