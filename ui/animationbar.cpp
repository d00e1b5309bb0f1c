/*
 * Converts the model's millisecond clock to whole frames and back, so that the label, the slider
 * and the frame steps all work in frame numbers. The clock in the model's drawing() holds the
 * position: user input sets it through moveTo(), and showTime() reads it back into the widgets.
 * The slider is silenced whenever the code itself moves it, because valueChanged leads to moveTo()
 * and would write to the clock again.
 */
#include "animationbar.h"

#include "animationframes.h"
#include "qkxm.h"
#include "qtglview.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <climits>

AnimationBar::AnimationBar(QtGLView* viewer, QKXM* model, QAction* play, QWidget* parent)
    : QToolBar(tr("Animation"), parent),
      m_viewer(viewer),
      m_model(model),
      m_slider(new QSlider(Qt::Horizontal, this)),
      m_frame(new QLabel(this))
{
    setObjectName(QStringLiteral("animationBar"));
    setMovable(false);
    addAction(play);
    m_slider->setObjectName(QStringLiteral("animationSlider"));
    addWidget(m_slider);
    m_frame->setObjectName(QStringLiteral("animationFrame"));
    m_frame->setMinimumWidth(m_frame->fontMetrics().horizontalAdvance(tr("Frame %1 of %2").arg(888).arg(888)));
    addWidget(m_frame);
    connect(m_slider, &QSlider::valueChanged, this, [this](int frame) { moveTo(frame); });
    connect(m_viewer, &QtGLView::animationAdvanced, this, &AnimationBar::showTime);
    modelChanged();
}

long long AnimationBar::frameCount() const
{
    const int step = animationStepMs(m_model->model());
    // Rounds up so that a shorter last step still counts as a frame: 250 ms in steps of 100 give
    // (250 + 99) / 100 = 3.
    return step == 0 ? 0 : std::max(1LL, (animationLengthMs(m_model->model()) + step - 1) / step);
}

long long AnimationBar::currentFrame() const
{
    const int step = animationStepMs(m_model->model());
    return step == 0 ? 0 : m_model->drawing().elapsedMs() / step;
}

void AnimationBar::modelChanged()
{
    const long long frames = frameCount();
    setVisible(frames > 0);
    {
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(0, static_cast<int>(std::min<long long>(std::max(0LL, frames - 1), INT_MAX)));
    }
    showTime();
}

void AnimationBar::showTime()
{
    const long long frames = frameCount();
    // Past the range the clock loops; the slider shows where in the loop it is.
    const long long frame = frames == 0 ? 0 : currentFrame() % frames;
    {
        // The clock may stand between two frame starts; an unblocked change of the slider would
        // throw it back to the start of the frame.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(static_cast<int>(std::min<long long>(frame, INT_MAX)));
    }
    m_frame->setText(tr("Frame %1 of %2").arg(frame + 1).arg(std::max(1LL, frames)));
}

void AnimationBar::step(int frames)
{
    // Stepping back stops at frame 0, while stepping forward may pass the last frame and is then
    // shown looped.
    moveTo(std::max(0LL, currentFrame() + frames));
}

void AnimationBar::rewind()
{
    moveTo(0);
}

void AnimationBar::moveTo(long long frame)
{
    m_model->drawing().setElapsedMs(frame * animationStepMs(m_model->model()));
    showTime();
    m_viewer->update();
}
