#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TexConfigDialog;
}

// Edits the folders searched for predefined textures and keeps them in the application settings
// under "textureSearchDirs". The list widget is a working copy: OK commits it, Cancel reverts it,
// and closing the window otherwise leaves the edits in place for the next OK or Cancel.
class TexConfigDialog : public QDialog {
    Q_OBJECT

public:
    explicit TexConfigDialog(QWidget* parent = nullptr);
    ~TexConfigDialog() override;

    // Reads the committed folders from the settings and announces them.
    void loadSettings();

signals:
    // The committed folders, without duplicates, sorted by character code.
    void updateTextureSearchDirs(const QStringList& dirs);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonBox_rejected();
    void on_buttonBox_accepted();
    void on_pb_remove_clicked();
    void on_pb_add_clicked();

private:
    void showSearchDirs();

    std::unique_ptr<Ui::TexConfigDialog> ui;
    // A set kept as a sorted list without duplicates: a fixed order decides which of two equally
    // named predefined textures the automatic lookup finds first.
    QStringList searchDirs;
};
