/*
 * Lets the user choose a model file and a mount for it, and keeps OK in step with those choices.
 * The handlers form a chain: a new carrier refills the levels, a new level or the origin box
 * resets the connector range, and each ends in the check that sets the message and OK. The
 * constructor restores the choices last accepted by running through the same handlers. Accepting
 * tests the choices again and stores them for the next dialog.
 */
#include "panels/attachdialog.h"

#include "kxm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

// The last accepted choices: one set for the whole run, kept in no settings file.
struct Remembered {
    // Both fields are replaced together on acceptance, so the file name and the mount come from
    // the same dialog.
    QString fileName;
    Attachments::Mount mount;
};

// The static is built on the first call and shared by every dialog after it; returning a reference
// lets accept() write through it.
Remembered& remembered()
{
    static Remembered choices;
    return choices;
}

// A level out of range counts as having no connectors. This covers the index -1 that an empty
// level list gives, so callers pass currentIndex() unchecked.
int connectorCount(const KXM& host, int level)
{
    return level >= 0 && level < host.meshCount() ? static_cast<int>(host.getMesh(level).connectorCount()) : 0;
}

} // namespace

// The host and the attachments are kept by reference and pointer, not copied, so both must outlive
// the dialog.
AttachDialog::AttachDialog(const KXM& host, std::function<QString()> chooseFile, QWidget* parent,
                           const Attachments* attachments)
    : QDialog(parent),
      m_host(host),
      m_attachments(attachments),
      m_chooseFile(std::move(chooseFile)),
      m_file(new QLineEdit(this)),
      m_carrier(new QComboBox(this)),
      m_origin(new QCheckBox(tr("At the origin"), this)),
      m_level(new QComboBox(this)),
      m_connector(new QSpinBox(this)),
      m_problem(new QLabel(this))
{
    setObjectName(QStringLiteral("attachDialog"));
    setWindowTitle(tr("Attach at Connector"));
    m_file->setObjectName(QStringLiteral("attachFile"));
    m_carrier->setObjectName(QStringLiteral("attachCarrier"));
    m_origin->setObjectName(QStringLiteral("attachOrigin"));
    m_level->setObjectName(QStringLiteral("attachLevel"));
    m_connector->setObjectName(QStringLiteral("attachConnector"));

    auto* browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("attachBrowse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);

    // The item data names the carrier, not the row: kEditedModel for the model, else the part's
    // index. Labels count from 1, so part 0 reads "Part 1".
    m_carrier->addItem(tr("The model"), Attachments::kEditedModel);
    for (int i = 0; attachments && i < attachments->count(); ++i)
        m_carrier->addItem(tr("Part %1: %2").arg(i + 1).arg(QFileInfo(attachments->fileName(i)).fileName()), i);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The handlers connected below end in showReadiness(), which uses m_ok, so it must be set
    // before any of them can run.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_problem->setObjectName(QStringLiteral("attachProblem"));
    m_problem->setWordWrap(true);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Model:"), fileRow);
    form->addRow(tr("On:"), m_carrier);
    form->addRow(QString(), m_origin);
    form->addRow(tr("Level:"), m_level);
    form->addRow(tr("Connector:"), m_connector);
    form->addRow(m_problem);
    form->addRow(buttons);

    connect(browse, &QPushButton::clicked, this, &AttachDialog::browse);
    connect(m_carrier, qOverload<int>(&QComboBox::currentIndexChanged), this, &AttachDialog::showLevels);
    connect(m_origin, &QCheckBox::toggled, this, &AttachDialog::showConnectors);
    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, &AttachDialog::showConnectors);
    connect(m_file, &QLineEdit::textChanged, this, &AttachDialog::showReadiness);
    connect(buttons, &QDialogButtonBox::accepted, this, &AttachDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AttachDialog::reject);

    const Remembered& last = remembered();
    m_file->setText(last.fileName);
    // findData() gives -1 when the remembered part is not in the list; max() then turns that into
    // row 0, the model.
    const int carrierRow = m_carrier->findData(last.mount.carrier);
    m_carrier->setCurrentIndex(std::max(0, carrierRow));
    // With the model as the sole carrier there is nothing to choose, so the list and its label are
    // both hidden.
    m_carrier->setVisible(m_carrier->count() > 1);
    form->labelForField(m_carrier)->setVisible(m_carrier->count() > 1);
    // Called directly because setCurrentIndex() emits nothing when the row stays the same, and the
    // levels would then stay empty.
    showLevels();
    m_origin->setChecked(last.mount.isAtOrigin);
    // A remembered level 4 on a carrier with two levels becomes 1, its last. The inner max() keeps
    // the upper bound from falling below 0 when the carrier has no levels.
    m_level->setCurrentIndex(std::clamp(last.mount.level, 0, std::max(0, carrier().meshCount() - 1)));
    showConnectors();
    // Set last, once the range fits the level: a spin box clamps its value, so connector 5 on a
    // level with three becomes 2.
    m_connector->setValue(last.mount.connector);
}

// Without attachments the host is the answer whatever the item data says, so the null pointer is
// not followed.
const KXM& AttachDialog::carrier() const
{
    const int part = m_carrier->currentData().toInt();
    return part == Attachments::kEditedModel || !m_attachments ? m_host : m_attachments->model(part);
}

void AttachDialog::showLevels()
{
    // Clearing and refilling would emit index changes and run showConnectors() on a half-filled
    // list. The signals are held back, and it is called once at the end instead.
    const QSignalBlocker quiet(m_level);
    m_level->clear();
    const KXM& model = carrier();
    for (int i = 0; i < model.meshCount(); ++i)
        m_level->addItem(tr("%1 [%2]").arg(i + 1).arg(QString::fromStdString(model.getMesh(i).getName())));
    showConnectors();
}

QString AttachDialog::fileName() const
{
    return m_file->text().trimmed();
}

Attachments::Mount AttachDialog::mount() const
{
    const int part = m_carrier->currentData().toInt();
    // At the origin the level and connector are 0, whatever the disabled boxes still show.
    if (m_origin->isChecked())
        return {0, 0, true, part};
    return {m_level->currentIndex(), m_connector->value(), false, part};
}

void AttachDialog::accept()
{
    // The same conditions as in showReadiness(), tested again because accept() can be called
    // without the OK button. A failed test leaves the dialog open.
    if (fileName().isEmpty() || (!m_origin->isChecked() && connectorCount(carrier(), m_level->currentIndex()) == 0))
        return;
    remembered() = {fileName(), mount()};
    QDialog::accept();
}

void AttachDialog::showConnectors()
{
    // Connectors are numbered from 0, as the view labels them.
    const int count = connectorCount(carrier(), m_level->currentIndex());
    // A level without connectors gets the range 0 to 0 and a disabled box, with the suffix giving
    // the reason.
    m_connector->setRange(0, std::max(0, count - 1));
    m_level->setEnabled(!m_origin->isChecked());
    m_connector->setEnabled(count > 0 && !m_origin->isChecked());
    m_connector->setSuffix(count > 0 ? QString() : tr(" (the level has no connectors)"));
    showReadiness();
}

void AttachDialog::showReadiness()
{
    QString problem;
    const KXM& model = carrier();
    // A missing connector is reported before a missing file name, so one message shows at a time.
    if (!m_origin->isChecked() && connectorCount(model, m_level->currentIndex()) == 0) {
        // Tells whether another level would help, which decides between the two messages.
        bool isAnyConnector = false;
        for (int level = 0; level < model.meshCount(); ++level)
            isAnyConnector = isAnyConnector || connectorCount(model, level) > 0;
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
    // An empty result means the choice was cancelled, and the name already typed stays. A new name
    // reaches showReadiness() through textChanged.
    const QString chosen = m_chooseFile();
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}
