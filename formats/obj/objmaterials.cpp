/*
 * Writes a model's texture names as the text of an OBJ material file, and finds them again through
 * the material files an OBJ file names. Reading turns each mtllib line into file names, each name
 * into a checked text, and the text into the textures of the first material used, stopping at the
 * first file that defines it. A file that cannot be used costs a warning and the search goes on.
 * The option parser of the reading side also decides, through objKeepsTextureName, whether a name
 * would survive being written.
 */
#include "obj/objmaterials.h"

#include "contentsniff.h"
#include "io/filekind.h"
#include "io/inputfile.h"
#include "names.h"
#include "obj/objsavecheck.h"
#include "text/textlines.h"
#include "texturename.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The line without the white space around it.
std::string trimmed(const std::string& line)
{
    const auto first = std::find_if_not(line.begin(), line.end(), isBlank);
    // base() turns the reverse iterator into one just past the last character kept. In an
    // all-blank line first is then the end and last the beginning, so the comparison below gives
    // an empty string.
    const auto last = std::find_if_not(line.rbegin(), line.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

bool isNumber(const std::string& word)
{
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    // The whole word must be used up: "-1.5" is a number, "1x" is not. An empty word needs its own
    // test, as end would equal its end too.
    return !word.empty() && end == word.c_str() + word.size();
}

// The file name of a texture map statement, after its options ("-s 1 1 1 -clamp on name.png"):
// an option is a word starting with '-' followed by its values, numbers or on/off or one
// word (-imfchan r, -type sphere). File names may hold blanks, so the name is the rest.
std::string mapFileName(const std::string& arguments)
{
    std::size_t at = 0;
    // Skips blanks from the given index and returns the word there, setting end just past it. With
    // no word left it returns an empty string and end is the length of arguments.
    auto nextWord = [&arguments](std::size_t from, std::size_t& end) {
        const auto first = std::find_if_not(arguments.begin() + static_cast<std::ptrdiff_t>(from), arguments.end(), isBlank);
        const auto last = std::find_if(first, arguments.end(), isBlank);
        end = static_cast<std::size_t>(last - arguments.begin());
        return std::string(first, last);
    };
    for (;;) {
        std::size_t end = 0;
        const std::string option = nextWord(at, end);
        // A lone "-" or a negative number is no option, so the file name starts there.
        if (option.size() < 2 || option[0] != '-' || isNumber(option))
            break;
        at = end;
        const bool takesWord = option == "-imfchan" || option == "-type" || option == "-blendu" || option == "-blendv"
                               || option == "-cc" || option == "-clamp";
        for (std::size_t values = 0;; ++values) {
            const std::string value = nextWord(at, end);
            // Only the first value may be a word: in "-clamp on name.png", "on" is taken and
            // "name.png" ends the values.
            const bool isValue = isNumber(value) || (takesWord && values == 0 && !value.empty() && value[0] != '-');
            // A value that reaches the end of the arguments is left as the file name, since a
            // statement needs one: "-s 1 1 2" gives the name "2".
            if (!isValue || end == arguments.size())
                break;
            at = end;
        }
    }
    return trimmed(arguments.substr(at));
}

constexpr const char* kWarningStart = "Warning! ";

// The file names an mtllib line gives: the whole line when the folder holds a file of that
// name (names may hold blanks), else each word.
std::vector<std::string> libraryNames(const std::string& line, const std::filesystem::path& folder)
{
    const std::string whole = bareTextureName(trimmed(line));
    std::error_code ignored;
    // A line without blanks gives the same single name below, so the disk is asked only when the
    // two readings differ. The error_code overload keeps a failed lookup from throwing; it counts
    // as no such file.
    if (whole.find_first_of(" \t") != std::string::npos && std::filesystem::exists(folder / whole, ignored))
        return {whole};
    std::vector<std::string> names;
    std::istringstream words(line);
    for (std::string word; words >> word;)
        names.push_back(bareTextureName(word));
    return names;
}

// The material file's text, or why it cannot be had. It is opened as a model file is, so that
// a FIFO or device put in its place cannot block the read.
bool readMaterialFile(const std::filesystem::path& path, std::string& text, std::string& why)
{
    // The checks run from the file's kind to its size before anything is opened, and the first
    // that fails sets why. Text may already be filled when the result is false, so callers must go
    // by the result.
    const FileKind kind = fileKind(path.string());
    if (kind.type == FileKind::Type::Missing || kind.type == FileKind::Type::Unreachable) {
        why = "there is no such file";
        return false;
    }
    if (!liesInFolder(path.string(), path.parent_path().string())) {
        why = "it is a link to a file outside the model's folder";
        return false;
    }
    if (kind.type != FileKind::Type::Regular) {
        why = "it is no regular file";
        return false;
    }
    if (kind.size > kMaxObjMaterialFileBytes) {
        why = "it is larger than " + std::to_string(kMaxObjMaterialFileBytes / (1 << 20)) + " MiB";
        return false;
    }
    InputFile file;
    std::string problem;
    // The size is tested again on the opened file, as the path may have changed since fileKind
    // looked; it bounds the allocation below.
    if (!file.open(path.string(), problem) || file.size() > kMaxObjMaterialFileBytes) {
        why = "it cannot be read";
        return false;
    }
    text.assign(static_cast<std::size_t>(file.size()), '\0');
    // A file that has become shorter than its size sets the stream's fail bit and is refused, not
    // half used.
    if (!file.stream().read(text.data(), static_cast<std::streamsize>(text.size()))) {
        why = "it cannot be read";
        return false;
    }
    why = textEncodingProblem(text.substr(0, kSniffBytes));
    return why.empty();
}

} // namespace

bool needsObjMaterialFile(const KXM& model)
{
    return !model.getTexture(TexDiffuse).empty() || !model.getTexture(TexNormalMap).empty();
}

std::string objMaterialFileText(const KXM& model)
{
    std::string text = std::string(kOrvaMaterialFileComment) + "\n\nnewmtl " + kOrvaMaterialName + "\n";
    const std::string diffuse = model.getTexture(TexDiffuse);
    if (!diffuse.empty())
        text += "map_Kd " + diffuse + "\n";
    const std::string normalMap = model.getTexture(TexNormalMap);
    // The name goes out under both keywords; findObjMaterial accepts either and keeps the first.
    if (!normalMap.empty())
        text += "map_Bump " + normalMap + "\nnorm " + normalMap + "\n";
    return text;
}

bool objKeepsTextureName(const std::string& name)
{
    // Runs the reader's parser on the bare name: "-s 1 a.png" comes back as "a.png" and so does
    // not survive.
    return mapFileName(name) == name;
}

bool isOrvaMaterialFile(const std::string& text)
{
    const std::size_t length = std::strlen(kOrvaMaterialFileComment);
    // The comment must be the entire first line, so a longer line that merely begins with it does
    // not count. The size test comes first to keep text[length] on a real character.
    return text.compare(0, length, kOrvaMaterialFileComment) == 0
           && (text.size() == length || text[length] == '\n' || text[length] == '\r');
}

bool findObjMaterial(std::istream& in, const std::string& name, ObjMaterialTextures& textures)
{
    bool inMaterial = false;
    bool found = false;
    std::string line;
    while (readTextLine(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        // Without arguments find_first_of gives npos; the minimum makes that the length, so the
        // substr for the arguments yields an empty string.
        const std::size_t keywordEnd = std::min(text.find_first_of(" \t\v\f"), text.size());
        const std::string keyword = lowerCase(text.substr(0, keywordEnd));
        const std::string arguments = trimmed(text.substr(keywordEnd));
        if (keyword == "newmtl") {
            // The first definition of the name counts, as it does for the tools that wrote it.
            if (found)
                return true;
            // Keywords match in any case, but the material's name must match exactly.
            inMaterial = arguments == name;
            found = inMaterial;
        } else if (inMaterial && keyword == "map_kd" && textures.diffuse.empty()) {
            // The first map of each kind wins, because a field already filled is skipped. The
            // caller should therefore pass empty textures.
            textures.diffuse = bareTextureName(mapFileName(arguments));
        } else if (inMaterial && (keyword == "map_bump" || keyword == "bump" || keyword == "norm")
                   && textures.normalMap.empty()) {
            textures.normalMap = bareTextureName(mapFileName(arguments));
        }
    }
    return found;
}

bool readObjMaterialFiles(const ObjMaterialUse& use, const std::string& folder, ObjMaterialTextures& textures,
                          LoadReport& report)
{
    // An OBJ file that uses no material is no problem, so nothing is reported.
    if (!use.firstMaterial)
        return false;
    const std::filesystem::path folderPath(folder);
    bool readEvery = true;
    for (const std::string& line : use.libraryLines) {
        for (const std::string& name : libraryNames(line, folderPath)) {
            std::string text;
            std::string why;
            if (!readMaterialFile(folderPath / name, text, why)) {
                report.warn(kWarningStart + ("The material file " + printableName(name)) + " is not read: " + why,
                            "KXM::importFromOBJ");
                readEvery = false;
                continue;
            }
            std::istringstream in(text);
            // Textures are set only inside the wanted material, so files searched in vain leave
            // them untouched for the next one.
            if (findObjMaterial(in, *use.firstMaterial, textures))
                return true;
        }
    }
    // A file that was not read may well have held it: its warning says enough.
    if (readEvery) {
        // Also reached when the OBJ file has no mtllib line at all, as readEvery is then still
        // true.
        report.warn(kWarningStart + ("The material " + printableName(*use.firstMaterial))
                        + " is in none of the material files; the model has no texture name",
                    "KXM::importFromOBJ");
    }
    return false;
}
