#pragma once

#include <QFile>
#include <QString>

#include <sys/types.h>

#include <utility>
#include <vector>

// Saves made durable together. Each file of a save is written in full to a temporary file
// beside it; the group's temporary files then reach the disk with one sync of each file
// system they lie on (or, where that sync fails, one of each file), and only after that does
// each replace its file by a rename. A crash at any moment leaves every file either as it was
// or as the new one, whole, while the wait for the disk is paid once per group instead of once
// per file. Temporary files of saves never replaced are taken away with the group.
class SaveGroup {
public:
    SaveGroup() = default;
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // A new temporary file beside target, opened in file for writing, with the permissions
    // target has (a new file: those the umask leaves). Its name, or empty with the reason.
    static QString openTemporary(const QString& target, QFile& file, QString& error);

    struct Replacement {
        QString temporary;
        QString target;
    };
    // A save whose temporary files are complete and closed, in the order they replace their
    // files (side files just before the model file that names them). output names the save.
    void add(const QString& output, std::vector<Replacement> files);
    std::size_t size() const { return m_saves.size(); }

    // The two steps of commit, apart so that a crash between them can be tried: sync sends
    // every temporary file to the disk; replace renames them over their files, each save's
    // under a lock on its folder. Each gives the saves that failed, with the reason, and
    // forgets them (their temporary files removed); replace forgets every save.
    std::vector<std::pair<QString, QString>> sync();
    std::vector<std::pair<QString, QString>> replace();
    // Both: the saves that failed, with the reason.
    std::vector<std::pair<QString, QString>> commit();

private:
    struct Save {
        QString output;
        std::vector<Replacement> files;
        dev_t device = 0;
    };
    static void removeTemporaries(const Save& save);

    std::vector<Save> m_saves;
};
