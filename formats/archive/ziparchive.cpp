/*
 * Opens a zip archive through libzip, lists the entries that may be read and unpacks them one at a
 * time into memory. open() and openBytes() both build a Handle, whose callback feeds libzip from a
 * file or a string, and then list() fills the tables. m_files, m_indices and m_byName are filled
 * together, so one position serves all three; entries turned away go to m_refused with a reason.
 * read() looks a name up in these tables, checks encryption and size before it allocates, and then
 * unpacks through the open Handle.
 */
#include "archive/ziparchive.h"

#include "io/inputfile.h"
#include "io/inputlimits.h"

#include <zip.h>

#include <algorithm>
#include <new>
#include <sstream>

#include <sys/stat.h>

namespace {

// A reader takes a few times its input at its peak: an entry of twice the archive and 16 MiB
// keeps the whole read within 10 x the archive + 100 MiB, and admits any real model.
constexpr std::uint64_t kEntrySlackBytes = std::uint64_t{16} << 20;
constexpr std::size_t kReadPieceBytes = 1 << 16;

// The text belongs to the error, so it is copied into a string before the caller finalizes that
// error.
std::string zipErrorText(zip_error_t* error)
{
    return zip_error_strerror(error);
}

// Why an archive that libzip cannot open is refused: "is damaged: Not a zip archive".
std::string openProblem(zip_error_t* error)
{
    return "the archive is damaged: " + zipErrorText(error);
}

// The entry's name as files() gives it, or false with the reason it is never read: folders
// parted by '/' (the separator of old Windows tools, '\\', taken as one), "." parts and
// doubled separators dropped.
bool cleanEntryName(const std::string& stored, std::string& name, std::string& reason)
{
    std::string path = stored;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The second test catches drive names such as "C:/a.pie", which do not start with a separator.
    if (path.empty() || path.front() == '/' || (path.size() >= 2 && path[1] == ':')) {
        reason = "its name is an absolute path";
        return false;
    }
    name.clear();
    std::size_t start = 0;
    // The parts are joined again one by one, so "./a//b\c.pie" becomes "a/b/c.pie". The last part
    // has no separator after it: npos is cut to the path's size, and start then passes that size
    // and ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Refused wherever it stands, so "a/../b" is turned away too, although it would stay
        // inside.
        if (part == "..") {
            reason = "its name leads out of the archive";
            return false;
        }
        if (!name.empty())
            name += '/';
        name += part;
    }
    return true;
}

// Whether the entry is a symbolic link, as the Unix tools that made it say.
bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Unix tools keep the file mode in the upper 16 bits: a link of mode 0120777 gives 0xA1FF
    // after the shift. For entries made on other systems these bits are not taken as a mode.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

} // namespace

// libzip reads the archive through a callback over a seekable stream: a bounded input file
// or bytes in memory, read where libzip asks.
struct ZipArchive::Handle {
    InputFile file;
    std::istringstream memory;
    std::istream* in = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    zip_error_t error{};
    zip_t* archive = nullptr;

    Handle() { zip_error_init(&error); }
    // The archive is discarded first, while the stream and error its callback uses still exist;
    // members are destroyed only after this body.
    ~Handle()
    {
        if (archive)
            zip_discard(archive);
        zip_error_fini(&error);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<Handle*>(state)->serve(data, length, command);
    }

    zip_int64_t serve(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Cut to what is left: at position 90 of 100 bytes a request for 4096 gives 10. The
            // inner min keeps the unsigned subtraction from wrapping when position lies past the
            // end, where the count is 0.
            const std::uint64_t count = std::min<std::uint64_t>(length, size - std::min(position, size));
            // A failed read leaves flags on the stream that would make the following reads fail
            // too, so they are cleared before each seek.
            in->clear();
            in->seekg(static_cast<std::streamoff>(position));
            in->read(static_cast<char*>(data), static_cast<std::streamsize>(count));
            const std::uint64_t got = static_cast<std::uint64_t>(in->gcount());
            if (got != count) {
                // Returning -1 only signals failure; libzip fetches the cause afterwards with
                // ZIP_SOURCE_ERROR, which is answered from this error.
                zip_error_set(&error, ZIP_ER_READ, 0);
                return -1;
            }
            position += got;
            return static_cast<zip_int64_t>(got);
        }
        // Nothing to release here, since the Handle owns the stream and outlives the source.
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* status = static_cast<zip_stat_t*>(data);
            zip_stat_init(status);
            status->size = size;
            status->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, length);
        case ZIP_SOURCE_SEEK: {
            // Resolves an offset from the start, the position or the end, and sets error when the
            // result falls outside the data. Only position moves; the stream itself is moved by
            // the next read.
            const zip_int64_t at = zip_source_seek_compute_offset(position, size, data, length, &error);
            if (at < 0)
                return -1;
            position = static_cast<std::uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(position);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    bool openArchive(std::string& problem)
    {
        zip_error_t opening;
        zip_error_init(&opening);
        zip_source_t* source = zip_source_function_create(&Handle::callback, this, &opening);
        // ZIP_CHECKCONS makes libzip compare the archive's own records with each other and refuse
        // it when they disagree. On success the archive takes over the source, and on failure it
        // stays ours, hence the free below.
        if (source)
            archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &opening);
        if (!archive) {
            problem = openProblem(&opening);
            if (source)
                zip_source_free(source);
        }
        zip_error_fini(&opening);
        return archive != nullptr;
    }
};

bool looksLikeZipArchive(const std::string& head)
{
    // compare() takes at most four bytes, so a shorter head simply does not match, and a whole
    // archive can be passed as well.
    return head.compare(0, 4, "PK\x03\x04") == 0 || head.compare(0, 4, "PK\x05\x06") == 0;
}

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;
// A move hands over the pointer and leaves the Handle at its address, which libzip keeps as the
// callback's state. Holding the Handle by value would break this.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

void ZipArchive::clear()
{
    m_handle.reset();
    m_archiveBytes = 0;
    m_files.clear();
    m_byName.clear();
    m_indices.clear();
    m_refused.clear();
}

// The Handle stays local until libzip has accepted the archive, so a failure before that leaves
// the object empty. The archive opened earlier is dropped in either case.
bool ZipArchive::open(const std::string& path, std::string& problem)
{
    auto handle = std::make_unique<Handle>();
    clear();
    if (!handle->file.open(path, problem))
        return false;
    handle->in = &handle->file.stream();
    handle->size = handle->file.size();
    if (!looksLikeZipArchive(handle->file.head(4))) {
        problem = "is not a zip archive";
        return false;
    }
    if (!handle->openArchive(problem))
        return false;
    m_handle = std::move(handle);
    m_archiveBytes = m_handle->size;
    return list(problem);
}

bool ZipArchive::openBytes(std::string bytes, std::string& problem)
{
    auto handle = std::make_unique<Handle>();
    clear();
    if (!looksLikeZipArchive(bytes)) {
        problem = "is not a zip archive";
        return false;
    }
    // The size is taken before the bytes are moved into the stream.
    handle->size = bytes.size();
    handle->memory.str(std::move(bytes));
    handle->in = &handle->memory;
    if (!handle->openArchive(problem))
        return false;
    m_handle = std::move(handle);
    m_archiveBytes = m_handle->size;
    return list(problem);
}

bool ZipArchive::list(std::string& problem)
{
    try {
        return listEntries(problem);
    } catch (const std::bad_alloc&) {
        clear();
        problem = "not enough memory";
        return false;
    }
}

bool ZipArchive::listEntries(std::string& problem)
{
    zip_t* archive = m_handle->archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Checked before the loop, so the tables never grow beyond the bound.
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxArchiveEntries) {
        problem = "the archive has " + std::to_string(count) + " entries, more than the "
                  + std::to_string(kMaxArchiveEntries) + " ORVA reads";
        clear();
        return false;
    }
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t status;
        zip_stat_init(&status);
        if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_NAME)) {
            problem = "the archive is damaged: " + std::string(zip_strerror(archive));
            m_handle.reset();
            return false;
        }
        const std::string stored = status.name;
        std::string name;
        std::string reason;
        if (!cleanEntryName(stored, name, reason)) {
            m_refused.push_back({stored, reason});
            continue;
        }
        // Asked of the stored name, because cleaning drops the trailing separator that marks a
        // folder. It comes after cleaning, so a folder with a bad name is still listed as refused.
        if (!stored.empty() && (stored.back() == '/' || stored.back() == '\\'))
            continue;
        if (isLink(archive, index)) {
            m_refused.push_back({stored, "is a link"});
            continue;
        }
        // m_files.size() is the position the entry is about to take. The first entry of a name
        // wins: "a/b.pie" and "a\b.pie" both clean to "a/b.pie", and the later one is refused.
        if (!m_byName.emplace(name, m_files.size()).second) {
            m_refused.push_back({stored, "is a second entry of that name"});
            continue;
        }
        // Without a stated size the entry counts as 0 bytes, and read() then reports it as damaged
        // if it unpacks to anything.
        m_files.push_back({name, (status.valid & ZIP_STAT_SIZE) ? status.size : 0});
        m_indices.push_back(index);
    }
    return true;
}

const ArchiveEntry* ZipArchive::find(const std::string& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &m_files[found->second];
}

std::uint64_t ZipArchive::maxEntryBytes() const
{
    // An archive of 1 MiB allows entries of 18 MiB, unless kMaxInputBytes is lower.
    return std::min(kMaxInputBytes, 2 * m_archiveBytes + kEntrySlackBytes);
}

bool ZipArchive::read(const std::string& name, std::string& bytes, std::string& problem) const
{
    return read(name, maxEntryBytes(), bytes, problem);
}

bool ZipArchive::read(const std::string& name, std::uint64_t maxBytes, std::string& bytes, std::string& problem) const
{
    bytes.clear();
    const ArchiveEntry* entry = m_handle ? find(name) : nullptr;
    if (!entry) {
        // Refused entries keep their stored spelling, so the reason is found only when the name is
        // asked for in that spelling.
        const auto refused = std::find_if(m_refused.begin(), m_refused.end(),
                                          [&name](const RefusedEntry& other) { return other.name == name; });
        problem = refused != m_refused.end() ? refused->reason : "is not in the archive";
        return false;
    }
    // A caller can lower the archive's own bound but not raise it.
    maxBytes = std::min(maxBytes, maxEntryBytes());
    // find() returns a pointer into m_files, so its distance from the start is the position in
    // m_indices.
    const zip_uint64_t index = m_indices[static_cast<std::size_t>(entry - m_files.data())];
    zip_t* archive = m_handle->archive;
    zip_stat_t status;
    zip_stat_init(&status);
    zip_stat_index(archive, index, 0, &status);
    if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE) {
        problem = "is encrypted, and ORVA reads no encrypted entries";
        return false;
    }
    // Must come before the resize below, which allocates whatever size the entry claims.
    if (entry->size > maxBytes) {
        problem = "unpacks to " + std::to_string(entry->size) + " bytes, more than the " + std::to_string(maxBytes)
                  + " ORVA takes from this archive";
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        problem = "cannot be read: " + std::string(zip_strerror(archive));
        return false;
    }
    // The claimed size is only a claim: reading stops as soon as the entry unpacks to more.
    try {
        bytes.resize(static_cast<std::size_t>(entry->size));
    } catch (const std::bad_alloc&) {
        zip_fclose(file);
        problem = "not enough memory";
        return false;
    }
    std::uint64_t done = 0;
    bool damaged = false;
    for (;;) {
        // All claimed bytes are in, so one more is asked for: 0 means the entry ends here, a byte
        // means it is longer than claimed, and a negative result is an error such as a failed
        // checksum. A claim of 100000 bytes is read as 65536 and 34464, then this probe.
        if (done == bytes.size()) {
            char extra = 0;
            const zip_int64_t beyond = zip_fread(file, &extra, 1);
            damaged = beyond != 0;
            break;
        }
        const std::uint64_t piece = std::min<std::uint64_t>(kReadPieceBytes, bytes.size() - done);
        const zip_int64_t got = zip_fread(file, bytes.data() + done, piece);
        // Zero here means that the entry ended before its claimed size.
        if (got <= 0) {
            damaged = true;
            break;
        }
        done += static_cast<std::uint64_t>(got);
    }
    if (damaged) {
        // The error belongs to the open entry, so its text is taken before zip_fclose(). If libzip
        // saw no error, the size alone was wrong.
        zip_error_t* error = zip_file_get_error(file);
        problem = "is damaged: "
                  + (zip_error_code_zip(error) != ZIP_ER_OK ? zipErrorText(error)
                                                            : std::string("it does not unpack to the size it claims"));
    }
    zip_fclose(file);
    if (damaged)
        bytes.clear();
    return !damaged;
}
