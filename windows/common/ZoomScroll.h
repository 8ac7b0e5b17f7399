#pragma once
// The zoom box and the scroll bars of a window that shows a zoomed drawing picture in a frame
// (waveform window, memory waveform viewer): the controls are the window's own, these classes wire
// them to windows/common/ZoomLayout.h. Positions given in twips become pixels at the screen's dpi.
#include "windows/common/ZoomLayout.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include "core/Twips.h"

#include <functional>

class QComboBox;
class QScrollBar;
class QWidget;


// An editable zoom box. A pick from its list and a committed text (Enter, or the focus leaving the
// box) apply; typing alone does not. A valid text sets the owner's zoom (held between MinZoom and
// MaxZoom); an invalid one shows "Invalid Zoom Factor!" and keeps it; either way the box then shows
// the zoom as a whole percentage and the owner's layout runs.
class ZoomBox : public QObject {
    Q_OBJECT
public:
    ZoomBox(QComboBox* box, double& zoom, std::function<void()> layout, QObject* parent = nullptr);

    // Clears the list, fills it and picks item index, which acts as a pick by the user.
    void fill(const QStringList& items, int index);
    // Writes the zoom's percentage into the box without applying it (best fit shows its factor).
    void showZoom(double zoom);
    // Applies text as if the user had committed it (tests, and a pick by code).
    void commit(const QString& text);
    // The box's handlers: a typed text committed, an item picked from the list.
    void ZoomCombo_Change();
    void ZoomCombo_Click(int index);

    QComboBox* box() const;

private:
    QPointer<QComboBox> combo;
    double& zoomFactor;
    std::function<void()> layout;
    QString lastShown;
    bool busy = false;
};

// The framing picture of a window with its drawing picture, two scroll bars and the progress box.
// The frame and the bars are children of the window, the picture and the progress box children of
// the frame. The bars keep their range 0..100; a value change moves the picture and re-places the
// progress box, dragging a thumb moves only the picture.
class ScrollFrame : public QObject {
    Q_OBJECT
public:
    ScrollFrame(QWidget* window, QWidget* frame, QWidget* picture, QScrollBar* hScroll, QScrollBar* vScroll,
                QWidget* progress, QObject* parent = nullptr);

    // The first steps of every layout: the picture back at the frame's top-left corner, both bars
    // at 0, the frame placed at (leftTwips, topTwips) and filling the rest of the window.
    void beginLayout(int leftTwips, int topTwips);
    // Best fit: both bars hidden; returns the zoom at which the picture fits the frame.
    double fitZoom();
    // Sizes the picture for the zoom (see ZoomLayout::PictureSize).
    void sizePicture(double zoom);
    // Shows the bars the picture needs at its size and sets their steps (zoom without best fit).
    void planScrollBars();
    // Places the progress box at the grid's top-right corner for the zoom (kept for scrolling).
    void placeProgress(double zoom);

    float ScrollExtentX() const { return extentX; }
    std::int32_t ScrollExtentY() const { return extentY; }

    // Bar handlers (connected by the constructor; public so tests can drive them).
    void HScroll_Change(int value);
    void HScroll_Scroll(int value);
    void VScroll_Change(int value);
    void VScroll_Scroll(int value);

private:
    QPointer<QWidget> window, frame, picture, progress;
    QPointer<QScrollBar> hScroll, vScroll;
    float extentX = 0;
    std::int32_t extentY = 0;
    double zoom = 1.0;
    bool laying = false; // the layout sets the bars to 0: that moves nothing on its own
};
