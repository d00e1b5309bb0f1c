/*
 * Builds the fields for one texture animation in a grid it is given, and turns numbers into their
 * contents and back. Each side of the frame has two spin boxes over one stored fraction: typing in
 * either box updates that fraction and rewrites the other box with its signals blocked. The size
 * getters return the stored fraction, not what a box shows, so rounding for display stays out of
 * the result.
 */
#include "panels/textureanimationfields.h"

#include "gamedata.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

// The most frames a second a file asks for is far below this; the game's own are 1 to 42.
constexpr int kMostRate = 1000;

} // namespace

TextureAnimationFields::TextureAnimationFields(QGridLayout* grid, int row, QObject* parent)
    : QObject(parent), m_frames(new QSpinBox), m_rate(new QSpinBox)
{
    m_frames->setObjectName(QStringLiteral("framesBox"));
    m_frames->setRange(1, static_cast<int>(kMaxTextureFrames));
    m_rate->setObjectName(QStringLiteral("rateBox"));
    m_rate->setRange(0, kMostRate);
    m_rate->setSuffix(tr(" a second"));
    auto* framesLabel = new QLabel(tr("&Frames:"));
    framesLabel->setBuddy(m_frames);
    auto* rateLabel = new QLabel(tr("&Rate:"));
    rateLabel->setBuddy(m_rate);
    grid->addWidget(framesLabel, row, 0);
    grid->addWidget(m_frames, row, 1, 1, 2);
    grid->addWidget(rateLabel, row + 1, 0);
    grid->addWidget(m_rate, row + 1, 1, 1, 2);
    makeSide(m_width, grid, row + 2, tr("Frame &width:"), "frameWidth");
    makeSide(m_height, grid, row + 3, tr("Frame &height:"), "frameHeight");
    // editingFinished comes on Enter or when the field loses the focus, while valueChanged would
    // already report the 1 of a typed 12.
    for (QAbstractSpinBox* field : std::initializer_list<QAbstractSpinBox*>{
             m_frames, m_rate, m_width.pixels, m_width.fraction, m_height.pixels, m_height.fraction})
        connect(field, &QAbstractSpinBox::editingFinished, this, &TextureAnimationFields::edited);
    // A default QSize is invalid, so both sides start with page 0 and their pixel fields off.
    setPageSize({});
}

void TextureAnimationFields::makeSide(Side& side, QGridLayout* grid, int row, const QString& label, const char* name)
{
    side.pixels = new QDoubleSpinBox;
    side.pixels->setObjectName(QLatin1String(name) + QStringLiteral("Pixels"));
    side.pixels->setDecimals(2);
    side.pixels->setSuffix(tr(" px"));
    side.fraction = new QDoubleSpinBox;
    side.fraction->setObjectName(QLatin1String(name) + QStringLiteral("Fraction"));
    side.fraction->setRange(0.0, 1.0);
    side.fraction->setDecimals(6);
    // One step is a sixteenth of the page: 16 px where the page has 256.
    side.fraction->setSingleStep(0.0625);
    side.fraction->setToolTip(tr("As a fraction of the page, as a PIE 3 file holds it"));
    auto* title = new QLabel(label);
    title->setBuddy(side.pixels);
    grid->addWidget(title, row, 0);
    grid->addWidget(side.pixels, row, 1);
    grid->addWidget(side.fraction, row, 2);
    // The handlers keep this address, so side must be a member that lives as long as the fields,
    // not a local.
    Side* typed = &side;
    connect(side.pixels, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [typed](double pixels) {
        // Guards the division: without a page, pixels say nothing about the fraction.
        if (typed->page <= 0)
            return;
        typed->value = pixels / typed->page;
        // Unblocked, the fraction's handler would store its six shown decimals: 85.33 px of 256 is
        // 0.3333203125, shown as 0.333320.
        const QSignalBlocker quiet(typed->fraction);
        typed->fraction->setValue(typed->value);
    });
    connect(side.fraction, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [typed](double fraction) {
        typed->value = fraction;
        // Here the two decimals of the pixels would come back: 0.333333 of 256 shows as 85.33,
        // which is 0.3333203 again.
        const QSignalBlocker quiet(typed->pixels);
        typed->pixels->setValue(fraction * typed->page);
    });
}

void TextureAnimationFields::setSide(Side& side, double fraction)
{
    {
        const QSignalBlocker quietPixels(side.pixels);
        const QSignalBlocker quietFraction(side.fraction);
        side.pixels->setEnabled(m_isEnabled && side.page > 0);
        // The range goes before the value, which would otherwise be clamped to the range of the
        // previous page.
        side.pixels->setRange(0.0, std::max(side.page, 0));
        side.pixels->setToolTip(side.page > 0 ? QString()
                                              : tr("Without a diffuse page only the fraction of the page is known"));
        side.pixels->setValue(fraction * side.page);
        side.fraction->setValue(fraction);
    }
    // Kept unrounded and unclamped, whatever the two boxes made of it.
    side.value = fraction;
}

void TextureAnimationFields::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    m_frames->setEnabled(enabled);
    m_rate->setEnabled(enabled);
    m_width.fraction->setEnabled(enabled);
    m_height.fraction->setEnabled(enabled);
    // The pixel fields depend on the page as well as on the flag, so setSide decides their state;
    // the values stay as they are.
    setSide(m_width, m_width.value);
    setSide(m_height, m_height.value);
}

// The fractions stay and the pixels follow: 0.25 shows as 64 px on a page of 256 and as 128 px on
// one of 512.
void TextureAnimationFields::setPageSize(const QSize& pixels)
{
    m_width.page = pixels.isValid() ? pixels.width() : 0;
    m_height.page = pixels.isValid() ? pixels.height() : 0;
    setSide(m_width, m_width.value);
    setSide(m_height, m_height.value);
}

// The spin boxes clamp what they are given: 0 frames becomes 1, and a rate above kMostRate becomes
// kMostRate.
void TextureAnimationFields::setValues(unsigned frames, unsigned rate, double width, double height)
{
    m_frames->setValue(static_cast<int>(frames));
    m_rate->setValue(static_cast<int>(rate));
    setSide(m_width, width);
    setSide(m_height, height);
}

unsigned TextureAnimationFields::frames() const
{
    return static_cast<unsigned>(m_frames->value());
}

unsigned TextureAnimationFields::rate() const
{
    return static_cast<unsigned>(m_rate->value());
}

// Can hold more digits than the field shows: a third given to setValues comes back as a third, not
// as 0.333333.
double TextureAnimationFields::width() const
{
    return m_width.value;
}

double TextureAnimationFields::height() const
{
    return m_height.value;
}
