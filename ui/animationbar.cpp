/*
 * A toolbar that plays, scrubs and steps through the model's animation. It stores no position: the
 * elapsed milliseconds in the model's drawing are the only clock, and frame numbers are derived
 * from it by the step length. moveTo writes that clock, and showTime reads it back into the slider
 * and the label. The play state likewise belongs to the action, which the button triggers and then
 * mirrors.
 */
#include "animationbar.h"

#include "animationframes.h"
#include "qkxm.h"
#include "qtglview.h"
#include "transportslider.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>

AnimationBar::AnimationBar(QtGLView* viewer, QKXM* model, QAction* play, QWidget* parent)
    : QToolBar(tr("Animation"), parent),
      m_viewer(viewer),
      m_model(model),
      m_play(new QToolButton(this)),
      m_playAction(play),
      m_slider(new TransportSlider(this)),
      m_frame(new QLabel(this))
{
    setObjectName(QStringLiteral("animationBar"));
    setMovable(false);
    // Its own button rather than the action's: the button tells what a click does now (play
    // or pause), while the View menu keeps its one checkable entry.
    m_play->setObjectName(QStringLiteral("animationPlay"));
    m_play->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addWidget(m_play);
    connect(m_play, &QToolButton::clicked, play, &QAction::trigger);
    connect(play, &QAction::toggled, this, &AnimationBar::showPlaying);
    // changed also covers the shortcut and the enabled state, which showPlaying reads as well.
    connect(play, &QAction::changed, this, &AnimationBar::showPlaying);
    showPlaying();
    m_slider->setObjectName(QStringLiteral("animationSlider"));
    addWidget(m_slider);
    m_frame->setObjectName(QStringLiteral("animationFrame"));
    // Room for three-digit numbers, so the label does not change width while the frames count up
    // to there.
    m_frame->setMinimumWidth(m_frame->fontMetrics().horizontalAdvance(tr("Frame %1 of %2").arg(888).arg(888)));
    addWidget(m_frame);
    connect(m_slider, &QSlider::valueChanged, this, [this](int frame) { moveTo(frame); });
    connect(m_viewer, &QtGLView::animationAdvanced, this, &AnimationBar::showTime);
    modelChanged();
}

long long AnimationBar::frameCount() const
{
    // Rounds up, so a last partial step is a frame: 250 ms in steps of 100 ms make 3. A step of 0
    // means no animation.
    const int step = animationStepMs(m_model->model());
    return step == 0 ? 0 : std::max(1LL, (animationLengthMs(m_model->model()) + step - 1) / step);
}

long long AnimationBar::currentFrame() const
{
    const int step = animationStepMs(m_model->model());
    // Counted from 0 and not wrapped, so it can exceed frameCount once the clock has run past the
    // end.
    return step == 0 ? 0 : m_model->drawing().elapsedMs() / step;
}

void AnimationBar::modelChanged()
{
    const long long frames = frameCount();
    setVisible(frames > 0);
    {
        // setRange may clamp the value and emit valueChanged, which would move the model's clock
        // through moveTo.
        const QSignalBlocker quiet(m_slider);
        m_slider->setRange(0, static_cast<int>(std::min<long long>(std::max(0LL, frames - 1), INT_MAX)));
        // Page Up and Down go a tenth of the way; Qt's 10 frames would cross a short animation.
        m_slider->setPageStep(static_cast<int>(std::clamp(frames / 10, 1LL, static_cast<long long>(INT_MAX))));
    }
    showTime();
}

void AnimationBar::showTime()
{
    const long long frames = frameCount();
    // Past the range the clock loops; the slider shows where in the loop it is.
    const long long frame = frames == 0 ? 0 : currentFrame() % frames;
    {
        // Unblocked, each advance would come back through moveTo and round the clock down to a
        // whole frame, 250 ms to 200 at a step of 100.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(static_cast<int>(std::min<long long>(frame, INT_MAX)));
    }
    m_frame->setText(tr("Frame %1 of %2").arg(frame + 1).arg(std::max(1LL, frames)));
}

void AnimationBar::showPlaying()
{
    const bool isPlaying = m_playAction->isChecked();
    m_play->setText(isPlaying ? tr("Pause") : tr("Play"));
    m_play->setIcon(style()->standardIcon(isPlaying ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    const QString key = m_playAction->shortcut().toString(QKeySequence::NativeText);
    const QString tip = isPlaying ? tr("Pause Animation") : tr("Play Animation");
    m_play->setToolTip(key.isEmpty() ? tip : tr("%1 (%2)").arg(tip, key));
    m_play->setEnabled(m_playAction->isEnabled());
}

void AnimationBar::step(int frames)
{
    // frames may be negative and stops at the first frame. Forwards there is no limit: one step
    // past frame 10 of 10 sets the clock beyond the end, and showTime shows frame 1.
    moveTo(std::max(0LL, currentFrame() + frames));
}

void AnimationBar::rewind()
{
    moveTo(0);
}

void AnimationBar::moveTo(long long frame)
{
    // The clock is set to the start of the frame. The slider and label are refreshed here because
    // setting the clock is not an advance reported by the viewer.
    m_model->drawing().setElapsedMs(frame * animationStepMs(m_model->model()));
    showTime();
    m_viewer->update();
}
