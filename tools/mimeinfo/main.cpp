// orva-mimeinfo: the desktop's view of the table of formats, for the install.
//   orva-mimeinfo xml     the shared-mime-info package of the types ORVA declares itself
//   orva-mimeinfo types   every format's MIME type, as a desktop entry's MimeType value
//   orva-mimeinfo own-types   the types ORVA declares itself, the same way (for the thumbnailer:
//                             file managers show the others already)
//   orva-mimeinfo names   the names of the formats with a MIME type, for the Comment and Keywords
// A unit file is no model format, but the desktop opens and thumbnails it with ORVA all the same,
// so its type is declared beside the formats'.

#include "modelformats.h"

#include <cstring>
#include <iostream>

namespace {

constexpr const char* kUnitMimeType = "application/x-orva-unit";

void printMimePackage()
{
    std::cout << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!-- Written at build time from ORVA's table of formats; the types it leaves out are known to\n"
                 "     shared-mime-info already. -->\n"
                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const ModelFormat& format : modelFormats()) {
        if (!format.mimeComment)
            continue;
        std::cout << "  <mime-type type=\"" << format.mimeType << "\">\n"
                  << "    <comment>" << format.mimeComment << "</comment>\n";
        if (!format.isBinary)
            std::cout << "    <sub-class-of type=\"text/plain\"/>\n";
        for (const char* suffix : format.suffixes)
            std::cout << "    <glob pattern=\"*." << suffix << "\"/>\n";
        if (format.mimeMagic) {
            std::cout << "    <magic priority=\"" << format.contentPriority << "\">\n"
                      << "      <match type=\"string\" offset=\"0\" value=\"" << format.mimeMagic << "\"/>\n"
                      << "    </magic>\n";
        }
        std::cout << "  </mime-type>\n";
    }
    std::cout << "  <mime-type type=\"" << kUnitMimeType << "\">\n"
              << "    <comment>ORVA unit</comment>\n"
              << "    <sub-class-of type=\"application/json\"/>\n"
              << "    <glob pattern=\"*.orvaunit\"/>\n"
              << "  </mime-type>\n"
              << "</mime-info>\n";
}

void printMimeTypes(bool ownOnly)
{
    for (const ModelFormat& format : modelFormats()) {
        if (format.mimeType && (!ownOnly || format.mimeComment))
            std::cout << format.mimeType << ';';
    }
    std::cout << kUnitMimeType << ";\n";
}

void printFormatNames()
{
    for (const ModelFormat& format : modelFormats()) {
        if (format.mimeType)
            std::cout << format.name << ';';
    }
    std::cout << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "xml") == 0) {
        printMimePackage();
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "types") == 0 || std::strcmp(argv[1], "own-types") == 0)) {
        printMimeTypes(std::strcmp(argv[1], "own-types") == 0);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "names") == 0) {
        printFormatNames();
        return 0;
    }
    std::cerr << "usage: orva-mimeinfo xml|types|own-types|names\n";
    return 2;
}
