#include "warninggroups.h"

#include "filenames.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// How many files a group names; the rest are counted only.
constexpr int kNamedFiles = 3;

} // namespace

void WarningGroups::add(const QString& kind, const QString& fileName)
{
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.kind == kind; });
    if (group == m_groups.end()) {
        m_groups.push_back({kind, {}, {}});
        group = std::prev(m_groups.end());
    }
    if (!group->seen.contains(fileName)) {
        group->seen.insert(fileName);
        group->files << fileName;
    }
}

QStringList WarningGroups::lines() const
{
    QStringList lines;
    for (const Group& group : m_groups) {
        QStringList names;
        for (int i = 0; i < std::min(kNamedFiles, int(group.files.size())); ++i)
            names << shownFileName(QFileInfo(group.files.at(i)).fileName());
        if (group.files.size() > kNamedFiles)
            names << QStringLiteral("…");
        const int count = group.files.size();
        // Joined rather than filled in, so that a kind quoting "%1" stays as it is.
        lines << group.kind + QStringLiteral(": ") + QString::number(count)
                + (count == 1 ? QStringLiteral(" file (") : QStringLiteral(" files (")) + names.join(QStringLiteral(", "))
                + QLatin1Char(')');
    }
    return lines;
}
