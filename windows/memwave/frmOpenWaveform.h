#pragma once
// The memory waveform viewer: one document window of the data sheet showing the record of its slot
// (its tag). The drawing, the zoom pipeline, the mouse and the CSV rows are plain code in this folder;
// the window wires them to its controls, timers and dialogs.
#include "sheet/Records.h"
#include "windows/memwave/MemWaveDraw.h"
#include "windows/memwave/MemWaveMouse.h"
#include "windows/memwave/MemWaveScales.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class FlatButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ScrollFrame;
class ZoomBox;

// The drawing picture: shows the window's persistent image and reports the mouse in its pixels.
class MemoryWavePicture : public QWidget {
    Q_OBJECT
public:
    explicit MemoryWavePicture(QWidget* parent);
    QImage image;

Q_SIGNALS:
    void pressed(double x, double y);
    void moved(double x, double y);
    void released(double x, double y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class frmOpenWaveform : public QWidget {
    Q_OBJECT
public:
    // Spin button codes: the scales of MemWaveScales.
    using SpinCode = MemWaveScales::SpinScale;
    static constexpr SpinCode SpinCH1Div = MemWaveScales::SpinCH1Div;
    static constexpr SpinCode SpinCH2Div = MemWaveScales::SpinCH2Div;
    static constexpr SpinCode SpinTimeDiv = MemWaveScales::SpinTimeDiv;
    static constexpr SpinCode SpinCH1TimeDiv = MemWaveScales::SpinCH1TimeDiv;
    static constexpr SpinCode SpinCH2TimeDiv = MemWaveScales::SpinCH2TimeDiv;

    explicit frmOpenWaveform(int index, QWidget* parent = nullptr);
    ~frmOpenWaveform() override;

    int index() const { return tag; }
    void setIndex(int index) { tag = index; }
    MemWaveDoc& doc();

    // Public operations.
    void DrawScrGrid();
    void DrawOSC();
    void Form_Load();
    void DrawCursors();
    void RedrawMemoryWave();

    // Handlers (public so that tests can drive them as the events would).
    void Timer1_Timer();
    void Form_Resize();
    // A zoom picked or typed into the zoom box.
    void ZoomCombo_Commit(const QString& text);
    void GridCheck_Click();
    void OptionColor_Click(int index);
    void Reset_Click();
    void ChkCursorX_Click();
    void ChkCursorY_Click();
    void OpenWaveformFile();
    void ExportCsv();
    void ExportBitmap();
    void cmdPreview_Click();
    void cmdPrint_Click();
    void SpinPress(SpinCode code, std::int16_t step);
    void SpinRelease();
    void Timer2_Timer();
    void MemoryWavePic_MouseDown(double x, double y);
    void MemoryWavePic_MouseMove(double x, double y);
    void MemoryWavePic_MouseUp(double x, double y);

    bool exporting() const { return csvRunning; }
    bool isUnloaded() const { return unloaded; }
    const QImage& picture() const;

    // Window state.
    bool FirstRenderPending = false;
    double ZoomFactor = 1.0;
    MemWaveDraw::Cursors cursors;
    float PicLastWidth = 0;
    std::int16_t PicLastHeight = 0;
    MemWaveMouse::DragState drag;
    SpinCode spinCode = SpinCH1Div;
    std::int16_t spinStep = 0;
    QTimer Timer1, Timer2;

    // Controls, by their names.
    QGroupBox *Frame1, *Frame2_0, *Frame2_1, *Frame2_2, *Frame3, *Frame6;
    FlatButton *FlatBttn1, *FlatBttn3, *FlatBttn4, *cmdPrint, *cmdPreview;
    QPushButton* Reset;
    QCheckBox *GridCheck, *ChkCursorX, *ChkCursorY;
    QRadioButton *OptionColor_0, *OptionColor_1;
    QComboBox* ZoomCombo;
    QGroupBox *framRefresh, *framVoltDiv, *framTimeDiv, *framAltTimeDiv;
    QLabel *lblCH1, *lblCH2, *Label3, *Label4, *Label5;
    QLineEdit *txtCH1Div, *txtCH2Div, *txtTimeDiv, *txtCH1TimeDiv, *txtCH2TimeDiv;
    QPushButton *abtnCH1DivDec, *abtnCH1DivInc, *abtnCH2DivDec, *abtnCH2DivInc, *abtnTimeDivDec, *abtnTimeDivInc;
    QPushButton *abtnCH1TimeDivDec, *abtnCH1TimeDivInc, *abtnCH2TimeDivDec, *abtnCH2TimeDivInc;
    QWidget* BackPic;
    MemoryWavePicture* MemoryWavePic;
    QScrollBar *HScroll, *VScroll;

    // Room for the left column, the scale strip and the picture at 200%.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void placeStrip();
    void ArrangeMemWaveScales();
    void CursorInit();
    bool recompute(std::uint8_t which);
    void applySpinStep(bool firstStep);
    void printOrPreview(bool print);
    void ensurePictureImage();
    void setPointer(MemWaveMouse::Pointer p);
    void Form_Unload();

    int tag = 0;
    bool csvRunning = false;
    bool libraryFailed = false;
    int backgroundShown = -1; // the colour mode BackPic's style sheet is set for; -1 none yet
    bool unloaded = false;
    ZoomBox* zoomBox = nullptr;
    ScrollFrame* scrollFrame = nullptr;
    QWidget* progressBox = nullptr;
};
