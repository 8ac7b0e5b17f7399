#pragma once
// The mouse-control object of the main window: the screen-wide pointer (what the program uses:
// the hourglass during Auto Set and the refresh buttons' pointer) and the rest of the mouse
// services as far as a desktop program on Linux can have them.
//
// Not available here, so kept as calls that change nothing: confining the pointer to a window or
// rectangle (ReleaseCaptive, CaptureForm, CaptureRec), blocking all keyboard and mouse input
// (BlockAllInput) and swapping the mouse buttons (SwapButtons): the desktop owns these, and a
// program may not take them. Moving the pointer (mouseX, mouseY) works under X11 only.
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <cstdint>

class MouseControl {
public:
    // Pointer codes: 0 the default pointer, 11 the hourglass.
    static constexpr std::int32_t Default = 0;
    static constexpr std::int32_t Hourglass = 11;

    // The screen-wide pointer the program shows now.
    std::int32_t Cursor() const;
    // Sets it over every window of the program; 0 gives the pointer back to the windows. Codes the
    // program does not use show the default pointer.
    void setCursor(std::int32_t code);

    void ReleaseCaptive() {}
    void CaptureForm(std::intptr_t) {}
    void CaptureRec(float&, float&, float&, float&, std::int32_t) {}
    void BlockAllInput(std::int16_t) {}
    // Non-zero shows the pointer (one count up), zero hides it (one count down).
    void ShowMouse(std::int16_t flag);
    // The picture of the custom pointer (code 99); the pointer code is not changed.
    void SetCustomCursor(const QPixmap& picture);

    std::int32_t CursorWidth() const;
    std::int32_t CursorHeight() const;
    std::int32_t DoubleClickWidth() const;
    std::int32_t DoubleClickHeight() const;
    std::int32_t ButtonCount() const;
    bool MouseExists() const;
    std::int32_t DoubleClickSpeed() const;
    // The program's own double-click time (the desktop's setting is not changed).
    void setDoubleClickSpeed(std::int32_t ms);
    bool SwapButtons() const { return false; }
    void setSwapButtons(bool) {}
    std::int32_t mouseX() const;
    std::int32_t mouseY() const;
    void setMouseX(std::int32_t x);
    void setMouseY(std::int32_t y);

private:
    void show();

    std::int32_t code = Default;
    bool overriding = false;
    int displayCount = 0;
    QImage custom; // an image, so the global needs no application to exist
};

// The main window's instance.
extern MouseControl MouseControlObj;
