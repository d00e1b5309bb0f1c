#pragma once

#include "attachments.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QSpinBox;
class KXM;

// Asks which model to attach and where: a model file, a level of the edited model and one of
// that level's connectors. It starts with the choices last accepted while the program runs.
// OK stays disabled, with the reason shown above it, while no file is named or the level has
// no connectors.
class AttachDialog : public QDialog {
    Q_OBJECT

public:
    // chooseFile asks for a model file (empty when cancelled) for the Browse button.
    AttachDialog(const KXM& host, std::function<QString()> chooseFile, QWidget* parent);

    QString fileName() const;
    Attachments::Mount mount() const;

    void accept() override;

private:
    void showConnectors();
    // Enables OK, or says why not.
    void showReadiness();
    void browse();

    const KXM& m_host;
    std::function<QString()> m_chooseFile;
    QLineEdit* m_file;
    QComboBox* m_level;
    QSpinBox* m_connector;
    QLabel* m_problem;
    QPushButton* m_ok;
};
