#include "filtersuffix.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

QString filterSuffix(const QString& nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
    return pattern.match(nameFilter).captured(1);
}

void followFilterSuffix(QFileDialog& dialog, const QString& baseName)
{
    const auto follow = [&dialog, baseName](const QString& filter) {
        const QString suffix = filterSuffix(filter);
        dialog.setDefaultSuffix(suffix);
        // While the dialog is open its selection is the name in its name field, or the folder
        // when the field is empty.
        const QFileInfo typed(dialog.selectedFiles().value(0));
        const QString stem = typed.fileName().isEmpty() || typed.isDir() ? baseName : typed.completeBaseName();
        if (!stem.isEmpty() && !suffix.isEmpty())
            dialog.selectFile(stem + QLatin1Char('.') + suffix);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    follow(dialog.selectedNameFilter());
}
