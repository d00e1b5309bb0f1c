/*
 * Lists the model files below a folder or inside a zip archive, so that both can be handled as the
 * same kind of tree. treeRoot first settles what the given name is, modelTreeOf then picks the
 * folder walk or the archive listing, and treePath turns a relative path from the result back into
 * one to show. Problems met while listing are collected in the tree beside the models, so one
 * unreadable subfolder does not lose the rest.
 */
#include "modeltree.h"

#include "archive/archivepath.h"
#include "archive/ziparchive.h"
#include "modelfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Lets unique_ptr close the folder on each way out of walk; it is not called for a null pointer,
// so a failed opendir is fine.
struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(systemErrorText(error).c_str());
}

// Walks the folder at root/relative ("" for root itself) into tree.
void walk(const std::string& root, const std::string& relative, const FileKind& excluded, ModelTree& tree)
{
    const std::string path = relative.empty() ? root : root + '/' + relative;
    const QString shown = relative.empty() ? QStringLiteral(".") : QFile::decodeName(relative.c_str());
    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(path.c_str()));
    if (!directory) {
        tree.failures.push_back({shown, systemReason(errno)});
        return;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry) {
            if (errno != 0)
                tree.failures.push_back({shown, systemReason(errno)});
            return;
        }
        // Copied, since the entry may be overwritten by the next readdir on this folder.
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string childRelative = relative.empty() ? name : relative + '/' + name;
        const std::string childPath = root + '/' + childRelative;
        struct stat status {};
        // lstat looks at the link itself, so a linked folder does not pass the S_ISDIR test below
        // and is never walked into.
        if (lstat(childPath.c_str(), &status) != 0) {
            tree.failures.push_back({QFile::decodeName(childRelative.c_str()), systemReason(errno)});
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            const FileKind folder = fileKind(childPath);
            // Compared as files rather than as path text, so another spelling of the excluded
            // folder still matches. The parent stays open during the recursion, one open folder
            // for each level.
            if (!folder.isSameFileAs(excluded))
                walk(root, childRelative, excluded, tree);
            continue;
        }
        // A link is taken for what it points to, except that a linked folder is not entered.
        const bool isFile = S_ISLNK(status.st_mode) ? fileKind(childPath).type != FileKind::Type::Folder : true;
        const QString file = QFile::decodeName(childRelative.c_str());
        // A linked folder counts as skipped even when its name ends like a model's.
        if (isFile && modelFileTypeBySuffix(file))
            tree.models << file;
        else
            ++tree.skipped;
    }
}

} // namespace

ModelTree modelTree(const QString& folder, const FileKind& excluded)
{
    ModelTree tree;
    walk(QFile::encodeName(folder).toStdString(), std::string(), excluded, tree);
    // readdir gives no fixed order; sorting makes runs repeatable.
    tree.models.sort();
    return tree;
}

ModelTree archiveModelTree(const QString& archive)
{
    ModelTree tree;
    ZipArchive zip;
    std::string problem;
    if (!zip.open(QFile::encodeName(archive).toStdString(), problem)) {
        tree.failures.push_back({QStringLiteral("."), QString::fromLocal8Bit(problem.c_str())});
        return tree;
    }
    for (const ArchiveEntry& entry : zip.files()) {
        const QString file = QFile::decodeName(entry.name.c_str());
        if (modelFileTypeBySuffix(file))
            tree.models << file;
        else
            ++tree.skipped;
    }
    for (const RefusedEntry& refused : zip.refused())
        tree.failures.push_back({QFile::decodeName(refused.name.c_str()), QString::fromLocal8Bit(refused.reason.c_str())});
    tree.models.sort();
    return tree;
}

bool treeRoot(const QString& given, TreeRoot& root, QString& problem)
{
    const QFileInfo info(given);
    // Cleaning drops a trailing slash, without which the name taken below would be empty:
    // "models/" becomes "/.../models" and is named "models".
    root.path = QDir::cleanPath(info.absoluteFilePath());
    root.isArchive = info.isFile() && isZipArchiveFile(QFile::encodeName(root.path).toStdString());
    if (!info.isDir() && !root.isArchive) {
        problem = info.exists() ? QStringLiteral("is not a folder") : QStringLiteral("no such folder");
        return false;
    }
    // Only the last suffix is dropped from an archive: "pack.v2.zip" gives "pack.v2". A folder
    // keeps its dots.
    root.name = root.isArchive ? QFileInfo(root.path).completeBaseName() : QFileInfo(root.path).fileName();
    return true;
}

ModelTree modelTreeOf(const TreeRoot& root, const FileKind& excluded)
{
    return root.isArchive ? archiveModelTree(root.path) : modelTree(root.path, excluded);
}

QString treePath(const TreeRoot& root, const QString& relative)
{
    if (relative == QLatin1String("."))
        return root.path;
    return root.isArchive ? root.path + '/' + relative : QDir::cleanPath(QDir(root.path).filePath(relative));
}
