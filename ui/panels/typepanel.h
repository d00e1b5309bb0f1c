#pragma once

#include <QDockWidget>

#include <cstdint>

class ModelEditor;
class QCheckBox;
class QLineEdit;

// The model's TYPE bits: the value a PIE save writes, in hexadecimal, and a check box for each
// of its 32 bits. The textured bit (0x200) and the team-colour bit (0x10000) follow the texture
// names, so they are shown but not set here: setting or clearing the texture page or the mask
// changes them. Every other bit is set or cleared as it is, one undo step each.
class TypePanel : public QDockWidget {
    Q_OBJECT

public:
    TypePanel(ModelEditor* editor, QWidget* parent);

public slots:
    void showType();

private:
    void setBits(std::uint32_t bits);
    void typed();

    ModelEditor* m_editor;
    QLineEdit* m_value;
    QCheckBox* m_bits[32];
};
