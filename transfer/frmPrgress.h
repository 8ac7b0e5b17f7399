#pragma once
// The small progress window behind which every transfer job runs. Loading it (construction) restores
// its position, marks TransferBusy and starts the one-shot job timer; the job timer's tick is the
// dispatcher, which runs the job TransferType selects and closes the window.
#include "transfer/TransferProgress.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The window's bar: a value in a range, drawn flat in the palette's colours, so a step costs a few
// fills. A new value repaints it at once.
class PlainProgressBar : public QWidget {
public:
    explicit PlainProgressBar(QWidget* parent = nullptr);
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const { return shown; }
    int minimum() const { return low; }
    int maximum() const { return high; }
    QSize sizeHint() const override;
    // The pixels of innerWidth that value shows as done.
    static int doneWidth(int value, int minimum, int maximum, int innerWidth);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int low = 0, high = 100, shown = 0;
};

class frmPrgress : public QWidget {
    Q_OBJECT
public:
    explicit frmPrgress(QWidget* parent = nullptr);
    ~frmPrgress() override;

    TransferProgress& progress() { return bar; }
    PlainProgressBar* ProgressBar1 = nullptr;
    QTimer Timer1;

    // Window positions in twips, as the settings store keeps them.
    static int twipsToPixels(int twips);
    static int pixelsToTwips(int pixels);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void showBar();

    TransferProgress bar;
    bool unloaded = false;
    QElapsedTimer lastPaint;
    int paintedValue = -1; // the bar's value at its last paint by showBar
    QTimer pendingPaint;
};
