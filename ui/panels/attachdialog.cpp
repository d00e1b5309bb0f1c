#include "panels/attachdialog.h"

#include "kxm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

// The last accepted choices: one set for the whole run, kept in no settings file.
struct Remembered {
    QString fileName;
    Attachments::Mount mount;
};

Remembered& remembered()
{
    static Remembered choices;
    return choices;
}

int connectorCount(const KXM& host, int level)
{
    return level >= 0 && level < host.meshCount() ? static_cast<int>(host.getMesh(level).connectorCount()) : 0;
}

} // namespace

AttachDialog::AttachDialog(const KXM& host, std::function<QString()> chooseFile, QWidget* parent)
    : QDialog(parent),
      m_host(host),
      m_chooseFile(std::move(chooseFile)),
      m_file(new QLineEdit(this)),
      m_level(new QComboBox(this)),
      m_connector(new QSpinBox(this)),
      m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("attachDialog"));
    setWindowTitle(tr("Attach at Connector"));
    m_file->setObjectName(QStringLiteral("attachFile"));
    m_level->setObjectName(QStringLiteral("attachLevel"));
    m_connector->setObjectName(QStringLiteral("attachConnector"));

    auto* browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("attachBrowse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);

    for (int i = 0; i < host.meshCount(); ++i)
        m_level->addItem(tr("%1 [%2]").arg(i + 1).arg(QString::fromStdString(host.getMesh(i).getName())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_problem->setObjectName(QStringLiteral("attachProblem"));
    m_problem->setWordWrap(true);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Model:"), fileRow);
    form->addRow(tr("Level:"), m_level);
    form->addRow(tr("Connector:"), m_connector);
    form->addRow(m_problem);
    form->addRow(buttons);

    connect(browse, &QPushButton::clicked, this, &AttachDialog::browse);
    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, &AttachDialog::showConnectors);
    connect(m_file, &QLineEdit::textChanged, this, &AttachDialog::showReadiness);
    connect(buttons, &QDialogButtonBox::accepted, this, &AttachDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AttachDialog::reject);

    const Remembered& last = remembered();
    m_file->setText(last.fileName);
    m_level->setCurrentIndex(std::clamp(last.mount.level, 0, std::max(0, host.meshCount() - 1)));
    showConnectors();
    m_connector->setValue(last.mount.connector);
}

QString AttachDialog::fileName() const
{
    return m_file->text().trimmed();
}

Attachments::Mount AttachDialog::mount() const
{
    return {m_level->currentIndex(), m_connector->value()};
}

void AttachDialog::accept()
{
    if (fileName().isEmpty() || connectorCount(m_host, m_level->currentIndex()) == 0)
        return;
    remembered() = {fileName(), mount()};
    QDialog::accept();
}

void AttachDialog::showConnectors()
{
    // Connectors are numbered from 0, as the view labels them.
    const int count = connectorCount(m_host, m_level->currentIndex());
    m_connector->setRange(0, std::max(0, count - 1));
    m_connector->setEnabled(count > 0);
    m_connector->setSuffix(count > 0 ? QString() : tr(" (the level has no connectors)"));
    showReadiness();
}

void AttachDialog::showReadiness()
{
    QString problem;
    if (connectorCount(m_host, m_level->currentIndex()) == 0) {
        bool isAnyConnector = false;
        for (int level = 0; level < m_host.meshCount(); ++level)
            isAnyConnector = isAnyConnector || connectorCount(m_host, level) > 0;
        problem = isAnyConnector
                      ? tr("Level %1 has no connectors: choose a level that has.").arg(m_level->currentIndex() + 1)
                      : tr("The model has no connectors to attach at.");
    } else if (fileName().isEmpty()) {
        problem = tr("Choose the model to attach.");
    }
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_ok->setEnabled(problem.isEmpty());
}

void AttachDialog::browse()
{
    const QString chosen = m_chooseFile();
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}
