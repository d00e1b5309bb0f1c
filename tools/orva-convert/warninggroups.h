#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// The warnings of a batch by kind: for each kind, in the order it first came, the files it
// came from, each once however often it came in the file.
class WarningGroups {
public:
    void add(const QString& kind, const QString& fileName);
    bool isEmpty() const { return m_groups.empty(); }
    // One line a kind: "the team-colour mask is not kept by OBJ: 184 files (body1.pie,
    // body2.pie, body3.pie, …)", the first few files by name without their folder.
    QStringList lines() const;

private:
    struct Group {
        QString kind;
        QStringList files;
        QSet<QString> seen;
    };
    std::vector<Group> m_groups;
};
