// The archive adapter on arbitrary bytes: every file it lists has a name that stays inside the
// archive, reads within the archive's bound or is refused with a reason, and a model file
// inside goes through the load path and every save of what it loads.
#include "archive/ziparchive.h"
#include "modelformats.h"
#include "modelfuzzing.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const std::string& what, const std::string& name)
{
    std::fprintf(stderr, "%s: %s\n", name.c_str(), what.c_str());
    std::abort();
}

bool leadsOut(const std::string& name)
{
    return name.empty() || name.front() == '/' || name == ".." || name.rfind("../", 0) == 0
           || name.find("/../") != std::string::npos || (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZipArchive archive;
    std::string problem;
    if (!archive.openBytes(std::string(reinterpret_cast<const char*>(data), size), problem)) {
        if (problem.empty())
            fault("refused without a reason", "(archive)");
        return 0;
    }
    for (const ArchiveEntry& entry : archive.files()) {
        if (leadsOut(entry.name) || entry.name.find('\\') != std::string::npos)
            fault("a listed name leads out of the archive", entry.name);
        std::string bytes;
        if (!archive.read(entry.name, bytes, problem)) {
            if (problem.empty())
                fault("a read was refused without a reason", entry.name);
            continue;
        }
        if (bytes.size() > archive.maxEntryBytes() || bytes.size() != entry.size)
            fault("a read gave another size than the entry's", entry.name);
        const std::size_t dot = entry.name.rfind('.');
        const ModelFormat* format = dot == std::string::npos ? nullptr : modelFormatForSuffix(entry.name.substr(dot + 1));
        if (format)
            fuzzModelInput(format->type, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    for (const RefusedEntry& refused : archive.refused()) {
        std::string bytes;
        if (archive.read(refused.name, bytes, problem) && archive.find(refused.name) == nullptr)
            fault("a refused entry was read", refused.name);
    }
    return 0;
}
