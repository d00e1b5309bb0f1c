#pragma once

#include <QObject>
#include <QSize>

class QDoubleSpinBox;
class QGridLayout;
class QSpinBox;

// The numbers of one texture animation as fields: frames, rate (frames a second) and the
// frame's width and height, each in page pixels and as a fraction of the page, the two kept
// in step. Without a page size only the fractions can be typed.
class TextureAnimationFields : public QObject {
    Q_OBJECT

public:
    // Adds its labels and fields to the grid from the row on, one row each.
    TextureAnimationFields(QGridLayout* grid, int row, QObject* parent);

    void setPageSize(const QSize& pixels);
    // Every field at once; the pixel fields stay off without a page.
    void setEnabled(bool enabled);
    // A field was changed and left (Enter, or the focus went elsewhere).
signals:
    void edited();

public:
    // A frame's width and height as fractions of the page.
    void setValues(unsigned frames, unsigned rate, double width, double height);
    unsigned frames() const;
    unsigned rate() const;
    double width() const;
    double height() const;

private:
    // One side of the frame: the value as typed last (pixels over the page's pixels, or the
    // fraction), which the rounding of the two fields would otherwise change.
    struct Side {
        QDoubleSpinBox* pixels = nullptr;
        QDoubleSpinBox* fraction = nullptr;
        int page = 0;
        double value = 0.0;
    };
    void makeSide(Side& side, QGridLayout* grid, int row, const QString& label, const char* name);
    void setSide(Side& side, double fraction);

    QSpinBox* m_frames;
    QSpinBox* m_rate;
    Side m_width;
    Side m_height;
    bool m_isEnabled = true;
};
