#pragma once
// The waveform window: one WaveDoc record shown on a 12 x 8 division screen, with the refresh button
// and channel boxes, the display options, the cursor boxes and the output buttons in a column on its
// left and the drawing picture in a frame with scroll bars on the rest. The drawing itself is plain
// code (WaveDrawing.h); this class wires it to the controls, the refresh job and the timers.
#include "windows/wave/WaveView.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QToolButton;
class ScrollFrame;
class ZoomBox;
struct WaveDoc;

// The drawing surface: shows the window's picture and reports the mouse in picture pixels.
class WavePicture : public QWidget {
    Q_OBJECT
public:
    explicit WavePicture(QWidget* parent = nullptr);
    QImage image;

Q_SIGNALS:
    void pressed(QPointF pos);
    void moved(QPointF pos);
    void released(QPointF pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class frmWave : public QWidget {
    Q_OBJECT
public:
    explicit frmWave(QWidget* parent = nullptr);
    ~frmWave() override;

    // The window's slot (0..17) as its tag holds it; -1 before the creator sets it.
    int index() const { return tag; }
    void setTag(int index) { tag = index; }

    // Start-up: also run again when the window is bound to another record.
    void Form_Load();
    // The layout; the only full redraw.
    void Form_Resize();
    // One download of the selected sources into the record; false when nothing came.
    bool LoadData();
    void cmdRefresh_Click();
    // F5 with no Shift, Ctrl or Alt runs the refresh command; true when the key was taken.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    void cmdExport_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    // A zoom text committed in the zoom box (typed and confirmed, or picked).
    void ZoomCombo_Commit(const QString& text);

    // The channel boxes' places as a new window with the logic analyser shown or hidden gets them.
    void placeChannelBoxes(bool laShown);
    // The progress box in the colours of a display mode.
    void setProgressColours(bool colour);
    // The refresh button in its refresh or stop look.
    void showStopPictures(bool stop);

    // True while a refresh handler of this window is on the stack.
    bool refreshRunning() const { return refreshDepth > 0; }
    // True once the window has closed (its close may wait for its own refresh loop to unwind).
    bool unloaded() const { return isUnloaded; }

    WaveView view;
    bool FirstDrawPending = true;

    QToolButton* cmdRefresh = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    std::array<QCheckBox*, 4> ChkCH{};
    QGroupBox* Frame2_0 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QComboBox* ZoomCombo = nullptr;
    QCheckBox* BestFitChk = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 2> OptionColor{};
    QCheckBox* GridCheck = nullptr;
    QGroupBox* Frame2_2 = nullptr;
    QCheckBox* ChkCursorX = nullptr;
    QCheckBox* ChkCursorY = nullptr;
    QGroupBox* Frame2_1 = nullptr;
    QToolButton* cmdExport = nullptr;
    QToolButton* cmdPrint = nullptr;
    QToolButton* cmdPreview = nullptr;
    QWidget* BackPic = nullptr;
    WavePicture* WavePic = nullptr;
    QFrame* picRefreshProgress = nullptr;
    QLabel* LblRefreshText = nullptr;
    QLabel* LblRefreshValue = nullptr;
    QScrollBar* HScroll = nullptr;
    QScrollBar* VScroll = nullptr;
    QTimer Timer1;
    QTimer Timer2;

    // The design size, so a document frame opens at it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    WaveDoc& doc() const;
    void buildControls();
    void redraw();
    void refreshLoop();
    void finishRefresh();
    bool Form_QueryUnload() const;
    void Form_Unload();
    void SyncChannelBoxes();
    void BestFitChk_Click();
    void GridCheck_Click();
    void OptionColor_Click();
    void ChkCH_Click(int index);
    void ChkCursor_Click();
    void WavePic_MouseDown(QPointF pos);
    void WavePic_MouseMove(QPointF pos);
    void WavePic_MouseUp(QPointF pos);
    void printOrPreview(bool preview);
    void followAppPointer();

    int tag = -1;
    std::unique_ptr<ZoomBox> zoomBox;
    std::unique_ptr<ScrollFrame> scrollFrame;
    QIcon refreshIcon, stopIcon;
    int refreshDepth = 0;
    bool timer2Ticked = false;
    bool closePending = false;
    bool isUnloaded = false;
};
