#pragma once
// The virtual panel: the instrument's screen, refreshed frame after frame, beside its keys; Run and
// Stop, normal or double size, bitmap export, preview and print. The refresh is a chain of timer
// events, one frame each, so the program's other events run between frames and a stopped panel
// waits without a timer of its own (and without looking at the link until Run).
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class KeyPad;
class QFrame;
class QGroupBox;
class QToolButton;

// A picture box showing its image at its top-left corner.
class PanelPicture : public QWidget {
    Q_OBJECT
public:
    explicit PanelPicture(QWidget* parent = nullptr) : QWidget(parent) {}
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override;
};

class frmV_Panel : public QDialog {
    Q_OBJECT
public:
    explicit frmV_Panel(QWidget* parent = nullptr);
    ~frmV_Panel() override;

    void cmdRun_Click();
    void cmdStop_Click();
    void cmdZoom_Click();
    void cmdExport_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    // One frame: read, convert, draw. False when nothing new was drawn.
    bool DrawBulkWave();

    int PanelZoom = 0;
    // Frames drawn and screen reads made since the load (for the tests).
    int framesDrawn = 0;
    int screenReads = 0;

    QFrame* Frame1 = nullptr;
    QGroupBox *Frame3 = nullptr, *Frame2 = nullptr, *Display = nullptr;
    QToolButton *cmdRun = nullptr, *cmdStop = nullptr, *cmdExport = nullptr, *cmdPrint = nullptr,
                *cmdPreview = nullptr, *cmdZoom = nullptr;
    PanelPicture* PanelWavePic = nullptr;
    KeyPad* keys = nullptr;
    QTimer tDrawBmp;

    // How a frame reads the screen; the link's GetScreenImage unless a test sets another.
    std::function<bool(std::vector<std::uint8_t>& buffer)> readScreen;
    // Whether the instrument's screen is a colour one, asked with every frame; the link's
    // IsColorDisplay unless a test sets another.
    std::function<bool()> colorDisplay;

    // Escape closes the window; every other key is ignored.
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void Form_Unload();
    void layoutForZoom();
    // The drawing surface: made at the load, released at the unload.
    void InitResource();
    void FreeResource();
    // The first tick after the load starts the refresh.
    void tDrawBmp_Timer();
    // One step of the refresh: a frame while running, then the next step after the events that
    // wait; a stopped panel waits for Run without a step of its own.
    void RunScreenRefresh();
    void showButtons();

    // The screen's bytes and colours outlive the window within a run, as its last picture does.
    std::vector<std::uint8_t>& ScreenBuf;
    std::vector<std::uint32_t>& ScreenColors;
    std::vector<std::uint8_t> scratch; // each read lands here first
    bool colourScreen = true;
    bool unloaded = false;
    bool reading = false; // a screen read is under way
    QTimer frameTimer;   // the next frame, at once after the events that are waiting
};
