#pragma once

#include <QToolBar>

class QAction;
class QKXM;
class QLabel;
class QToolButton;
class TransportSlider;
class QtGLView;

// The transport bar under the view: play and pause (the View menu's Play Animation), the
// frame shown, and a slider to scrub through the model's animation that goes where it is
// clicked. A frame is one step of the clock (animationStepMs); the bar is shown only while
// the model animates.
class AnimationBar : public QToolBar {
    Q_OBJECT

public:
    AnimationBar(QtGLView* viewer, QKXM* model, QAction* play, QWidget* parent);

public slots:
    // After the model changed: shown or hidden, the slider's range and the frame.
    void modelChanged();
    // After the clock moved: the frame number and the slider follow.
    void showTime();
    // Moves the clock by whole frames (negative: back) and shows the frame.
    void step(int frames);
    void rewind();

private:
    // The button reads what a click does: Play while paused, Pause while playing.
    void showPlaying();
    void moveTo(long long frame);
    // The clock's frame and the number of frames in the slider's range; 0 without animation.
    long long currentFrame() const;
    long long frameCount() const;

    QtGLView* m_viewer;
    QKXM* m_model;
    QToolButton* m_play;
    QAction* m_playAction;
    TransportSlider* m_slider;
    QLabel* m_frame;
};
