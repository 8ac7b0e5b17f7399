#pragma once
// The progress display a job drives: the bar's value (0..100, a single-precision number) and the
// progress timer Timer2 that moves it while a block is awaited. Plain code, so jobs run and are
// tested without the window; frmPrgress shows it.
#include <QObject>
#include <QTimer>

class TransferProgress : public QObject {
    Q_OBJECT
public:
    explicit TransferProgress(QObject* parent = nullptr);

    float value() const { return barValue; }
    float maximum() const { return 100.0f; }
    // Sets the bar; a value above the maximum (or below 0) is refused and the bar keeps its value.
    // True when the value changed.
    bool setValue(float v);
    // A job's step: value + amount, refused above the maximum; then a repaint when the value moved,
    // and events are pumped once.
    void step(double amount);
    void repaint() { Q_EMIT repaintRequested(); }

    void setTimer2Enabled(bool on);
    bool timer2Enabled() const { return timer2.isActive(); }
    void setTimer2Interval(int ms);
    int timer2Interval() const { return timer2.interval(); }

    // One tick of Timer2 (also what the timer runs). The bar and the percentage repaint only when
    // their value changes: the timer ticks every millisecond while a block is awaited.
    void Timer2_Timer();

Q_SIGNALS:
    void valueChanged(float v);
    void repaintRequested();

private:
    float barValue = 0;
    QTimer timer2;
};
