#pragma once
// The record replay window: one RecordDoc replayed frame by frame on an instrument-like screen, with
// the tool strip (open, bitmap, print, preview, colour and black-and-white looks), the frame slider,
// the transport buttons, the replay interval and the status strip. The reading, the transport and
// the drawing are plain code (RecordFile.h, ReplayTransport.h, ReplayDrawing.h); this class wires them
// to the widgets and the timers.
#include "windows/replay/ReplayTransport.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QFrame;
class QLabel;
class QSlider;
class QToolButton;
struct RecordDoc;

// A picture box: shows its image at its top-left corner. It paints every pixel of its area itself
// (what the image leaves free in the colour behind it), so a new frame repaints the box alone and
// not the parents under it.
class ReplayPicture : public QWidget {
    Q_OBJECT
public:
    explicit ReplayPicture(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override;
};

class frmRecordPlay : public QWidget {
    Q_OBJECT
public:
    explicit frmRecordPlay(QWidget* parent = nullptr);
    ~frmRecordPlay() override;

    int index() const { return tag; }
    void setTag(int index);

    // The record of the tag; a window without a valid tag shows a scratch record.
    RecordDoc& record();

    void Form_Load();
    void Form_Resize();
    void Timer1_Timer();
    // One replay step of the interval timer: the next frame and the controls.
    void TimerInterval_Timer();
    // A new document's controls, as its constructor sets them.
    void setUpNewDocument();

    void cmdRun_Click(); // OpenRecordFile
    void RecordReplayPause();
    void DispMsg();
    void FlatBttn1_Click(); // bitmap export
    void FlatBttn2_Click(); // print
    void FlatBttn3_Click(); // preview
    void FlatBttn4_Click(); // colour look
    void FlatBttn5_Click(); // black-and-white look
    // The status line and its words in the current language.
    void retranslate();

    bool firstRenderPending() const { return FirstRenderPending; }
    bool unloaded() const { return isUnloaded; }
    const Replay::Controls& controls() const { return ctl; }
    Replay::Transport& transport() { return *replay; }

    QFrame *FrameTool = nullptr, *RecordBackPic = nullptr, *OptratePic = nullptr, *PicTime = nullptr;
    QToolButton *cmdRun = nullptr, *FlatBttn1 = nullptr, *FlatBttn2 = nullptr, *FlatBttn3 = nullptr,
                *FlatBttn4 = nullptr, *FlatBttn5 = nullptr;
    std::array<QToolButton*, 8> AresBtnPlay{};
    QToolButton *AresBtnSub = nullptr, *AresBtnAdd = nullptr, *AresBtnDefaultTime = nullptr;
    QLabel* lblTimeInterval = nullptr;
    ReplayPicture* RecordWavePic = nullptr;
    ReplayPicture* PicMsg = nullptr;
    QSlider* SliderFrame = nullptr;
    QTimer Timer1, TimerInterval, TimerSpeed;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Unload();
    void showControls();
    void drawFrame();
    void showIntervalText();
    void showHint();
    void printOrPreview(bool print);

    int tag = -1;
    bool FirstRenderPending = false;
    bool isUnloaded = false;
    bool syncing = false;
    Replay::Controls ctl;
    std::array<int, 8> shownPictures = {-1, -1, -1, -1, -1, -1, -1, -1}; // image of each transport button
    std::unique_ptr<Replay::Transport> replay;
    std::unique_ptr<RecordDoc> scratch;
};
