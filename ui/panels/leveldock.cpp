#include "panels/leveldock.h"

#include "qkxm.h"

#include <QListWidget>

LevelDock::LevelDock(QKXM* model, QWidget* parent)
    : QDockWidget(tr("Levels"), parent), m_model(model), m_levels(new QListWidget(this))
{
    setObjectName(QStringLiteral("levelDock"));
    m_levels->setObjectName(QStringLiteral("levelList"));
    setWidget(m_levels);
    connect(m_levels, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_model->drawing().setLevelShown(m_levels->row(item), item->checkState() == Qt::Checked);
        emit levelsChanged();
    });
}

void LevelDock::setMeshCount(int count, const QStringList& names)
{
    const QSignalBlocker quiet(m_levels);
    m_levels->clear();
    for (int i = 0; i < count; ++i) {
        // Numbered from 1, as the transform dock lists the meshes.
        auto* item = new QListWidgetItem(tr("%1 [%2]").arg(i + 1).arg(names.value(i)), m_levels);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        m_model->drawing().setLevelShown(i, true);
    }
    emit levelsChanged();
}
