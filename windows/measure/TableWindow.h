#pragma once
// What the measurement and data windows share: the slot tag, the refresh button with its refresh
// and stop faces, F5, the start-up timer Timer1 and the pacing timer Timer2, twips placement, and a
// close that is refused while a job or the kind's refresh load runs. The kind's own parts (table,
// options, loads) live in frmMeasure and frmData.
#include "windows/measure/TableRefresh.h"

#include <QIcon>
#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

class TableWindow : public QWidget, public RefreshTarget {
    Q_OBJECT
public:
    // The slot index kept in the window's tag; -1 until the creator sets it.
    int tag() const { return tagIndex; }
    void setTag(int index) { tagIndex = index; }
    // The tag when it names a slot of slots, else -1.
    int slotIndex() const override;

    // Twips of the design layout to pixels of this screen.
    static int tw(double twips);
    static double toTwips(int pixels);

    QToolButton* cmdRefresh = nullptr;
    QToolButton* cmdExport = nullptr;
    QLabel* SettingLabel = nullptr;
    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QTimer Timer1;
    QTimer Timer2;

    // RefreshTarget.
    void showStopFaces(bool stop) override;
    void setRefreshEnabled(bool on) override;
    void startPacing(int ms) override;
    void stopPacing() override;

    // The refresh command (button and F5).
    void cmdRefresh_Click();
    // F5 with no Shift, Ctrl or Alt runs the refresh command; other keys nothing.
    void Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    // Over the refresh button the pointer is the program's current one (the busy pointer while a
    // job runs).
    void cmdRefresh_MouseMove();
    // Timer2's tick: RefreshTick takes the timer's interval.
    void Timer2_Timer();

    // What a new document window opens with: a little more than the design client area, so that
    // the table's columns show their texts.
    QSize sizeHint() const override { return openSize; }

    // The faces of the refresh button, for tests: true while it shows the stop faces.
    bool showsStopFaces() const { return stopFaces; }

protected:
    TableWindow(const RefreshKind& kind, int slotCount, QWidget* parent);

    // Positions a control by its design twips.
    static void place(QWidget* w, int left, int top, int width, int height);
    // Lays the controls of a row left to right from their design places, each at least as wide as
    // its text needs (captions differ by language and font), and moved right where the one before
    // grew. A frame grows to hold its controls.
    static void flowRow(std::initializer_list<QWidget*> row);
    static void fitFrame(QWidget* frame);
    // The setting label takes the window's width, so a long label is not cut.
    void stretchLabel();
    QToolButton* flatButton(const char* name, QWidget* parent);
    QFrame* plainFrame(const char* name);

    // The export's save dialog in the current language; the empty text for a cancel. The dialog
    // asks before an existing file is replaced and starts in the folder of its last use.
    static QString askExportFile();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The kind's close: refused while a job or the kind's refresh load runs.
    bool Form_QueryUnload() const;
    virtual void Form_Unload() = 0;

    const RefreshKind& kind;
    bool unloaded = false; // Form_Unload ran (a destructor runs it when no close did)
    QSize openSize;

private:
    int slotCount;
    int tagIndex = -1;
    bool stopFaces = false;
    QIcon refreshFaces, stopFacesIcon;
};
