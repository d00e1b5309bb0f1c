#pragma once

#include "attachments.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;
class KXM;

// Asks which model to attach and where: a model file, what carries it (the edited model or a
// part attached before), and a level of that carrier with one of its connectors, or the
// carrier's origin. It starts with the choices last accepted while the program runs. OK stays
// disabled, with the reason shown above it, while no file is named or the level has no
// connectors.
class AttachDialog : public QDialog {
    Q_OBJECT

public:
    // chooseFile asks for a model file (empty when cancelled) for the Browse button; the parts
    // of attachments, when given, can carry the new one.
    AttachDialog(const KXM& host, std::function<QString()> chooseFile, QWidget* parent,
                 const Attachments* attachments = nullptr);

    QString fileName() const;
    Attachments::Mount mount() const;

    void accept() override;

private:
    // The model the chosen carrier is.
    const KXM& carrier() const;
    void showLevels();
    void showConnectors();
    // Enables OK, or says why not.
    void showReadiness();
    void browse();

    const KXM& m_host;
    const Attachments* m_attachments;
    std::function<QString()> m_chooseFile;
    QLineEdit* m_file;
    QComboBox* m_carrier;
    QCheckBox* m_origin;
    QComboBox* m_level;
    QSpinBox* m_connector;
    QLabel* m_problem;
    QPushButton* m_ok;
};
