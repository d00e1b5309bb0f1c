/*
 * Keeps a list of finished saves and takes it through two passes: sync drops the saves whose data
 * could not be forced to disk, and replace renames the rest and empties the list. openTemporary
 * keeps no record of the files it makes, so the group looks after them only once add has been
 * given their names. Whatever is still listed at destruction is unlinked. The passes must run in
 * that order, since replace renames listed saves whether or not they were synced.
 */
#include "savegroup.h"

#include "folderlock.h"
#include "io/filekind.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string localName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(systemErrorText(error).c_str());
}

// The permissions a new file gets: read and write for all, less the umask. The umask can only
// be read by setting it, so it is read once, before any other file of the process is saved.
mode_t newFileMode()
{
    // With a umask of 022 this gives 0666 & ~022 = 0644.
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// Opens the file to sync it; -1 with errno set.
int openForSync(const QString& fileName)
{
    return ::open(localName(fileName).c_str(), O_RDONLY | O_CLOEXEC);
}

QString fsyncEach(const std::vector<SaveGroup::Replacement>& files)
{
    for (const SaveGroup::Replacement& file : files) {
        const int descriptor = openForSync(file.temporary);
        if (descriptor < 0)
            return reasonOf(errno);
        const bool synced = ::fsync(descriptor) == 0;
        // Taken before close, which may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        if (!synced)
            return reasonOf(error);
    }
    return {};
}

} // namespace

SaveGroup::~SaveGroup()
{
    for (const Save& save : m_saves)
        removeTemporaries(save);
}

QString SaveGroup::openTemporary(const QString& target, QFile& file, QString& error)
{
    // The template lies in the target's own folder, so the later rename stays within one file
    // system. mkostemp writes the chosen name over the X's in place.
    std::string pattern = localName(QFileInfo(target).absoluteFilePath()) + ".XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = reasonOf(errno);
        return {};
    }
    struct stat existing {};
    // mkostemp creates the file with mode 0600, so the target's permissions, or those of a new
    // file, have to be set explicitly.
    const mode_t mode = ::stat(localName(target).c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    const QString name = QFile::decodeName(pattern.c_str());
    const bool opened = ::fchmod(descriptor, mode) == 0;
    error = opened ? QString() : reasonOf(errno);
    if (!opened || !file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (error.isEmpty())
            error = file.errorString();
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return {};
    }
    return name;
}

void SaveGroup::add(const QString& output, std::vector<Replacement> files)
{
    Save save{output, std::move(files), 0};
    struct stat status {};
    if (!save.files.empty() && ::stat(localName(save.files.front().temporary).c_str(), &status) == 0)
        save.device = status.st_dev;
    m_saves.push_back(std::move(save));
}

std::vector<std::pair<QString, QString>> SaveGroup::sync()
{
    std::vector<std::pair<QString, QString>> failures;
    // One sync per file system: the first file of each stands for all of them. Where the
    // file system cannot be synced as a whole, each of its files is.
    std::map<dev_t, bool> syncedWhole;
    for (const Save& save : m_saves) {
        // A device already in the map has had its one syncfs, whether it worked or not.
        if (syncedWhole.count(save.device) > 0 || save.files.empty())
            continue;
        const int descriptor = openForSync(save.files.front().temporary);
        syncedWhole[save.device] = descriptor >= 0 && ::syncfs(descriptor) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
    }
    std::vector<Save> kept;
    for (Save& save : m_saves) {
        // A save without files has nothing to fsync, so it gives no reason and is kept.
        const QString reason = syncedWhole[save.device] ? QString() : fsyncEach(save.files);
        if (reason.isEmpty()) {
            kept.push_back(std::move(save));
            continue;
        }
        removeTemporaries(save);
        failures.emplace_back(save.output, reason);
    }
    m_saves = std::move(kept);
    return failures;
}

std::vector<std::pair<QString, QString>> SaveGroup::replace()
{
    std::vector<std::pair<QString, QString>> failures;
    for (const Save& save : m_saves) {
        if (save.files.empty())
            continue;
        // The last file is the model file, and its folder's lock is held until all of this save's
        // renames are done.
        const FolderLock lock(localName(QFileInfo(save.files.back().target).absolutePath()));
        for (std::size_t i = 0; i < save.files.size(); ++i) {
            const Replacement& file = save.files[i];
            // The first failed rename ends the save: files before it stay replaced, and the
            // temporaries from it onwards are removed. If a side file at index 0 fails, the model
            // file at index 1 is therefore never replaced.
            if (::rename(localName(file.temporary).c_str(), localName(file.target).c_str()) != 0) {
                failures.emplace_back(save.output, reasonOf(errno));
                for (std::size_t left = i; left < save.files.size(); ++left)
                    ::unlink(localName(save.files[left].temporary).c_str());
                break;
            }
        }
    }
    m_saves.clear();
    return failures;
}

std::vector<std::pair<QString, QString>> SaveGroup::commit()
{
    std::vector<std::pair<QString, QString>> failures = sync();
    // Only the saves that sync kept are still listed here, so no save is reported twice.
    for (auto& failure : replace())
        failures.push_back(std::move(failure));
    return failures;
}

void SaveGroup::removeTemporaries(const Save& save)
{
    for (const Replacement& file : save.files)
        ::unlink(localName(file.temporary).c_str());
}
