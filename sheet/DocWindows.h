#pragma once
// The document windows as the Data Browser and the sheet commands see them. sheet/ knows no window
// class: each window kind registers its operations here when the program starts (app/ wires them),
// and a kind that is not registered yet has documents whose nodes open nothing.
#include <functional>

class QMdiArea;
class QString;
class QMdiSubWindow;
class QWidget;

enum class DocKind { Wave = 0, Measure, Data, Record, MemWave };
constexpr int DocKindCount = 5;

// Why a document window is opened: a constructor has just made the document (New), the user or a
// removal opens it again (Reopen), or a sheet that has just been read is laid out (Rebuild). Only
// the rebuild follows what the sheet file stored about the program's state when it was saved.
enum class DocOpen { New, Reopen, Rebuild };

struct DocWindowKind {
    // The window of slot index, created (loaded and shown as a document window) when the slot has
    // none; applies the kind's language texts. For DocOpen::New the kind sets the controls a new
    // document starts with.
    std::function<QWidget*(int index, DocOpen why)> open;
    // The window of slot index when one is open, else null; never creates one.
    std::function<QWidget*(int index)> find;
    // After a removal moved the record of slot from down to slot to: the window that showed from
    // now shows to (tag, caption). Windows never move between slots in the kind's own array.
    // The removal has closed the window of slot to and calls this while the window of from is
    // still open; the kind either moves that window over (tag to, caption, loaded again) or leaves
    // it, and when slot to has no window afterwards the removal opens it through open(to, false).
    // The window of from is closed in the removal's next step, unless it was moved.
    std::function<void(int from, int to)> retag;
    // Closes the window of slot index; false when it refuses (for example while its refresh runs).
    std::function<bool(int index)> close;
    // Writes the current language's texts into the open window of slot index.
    std::function<void(int index)> retranslate;
    // True while a window of this kind runs a refresh, replay or other loop that holds its record.
    std::function<bool()> busy;
};

namespace DocWindows {

void registerKind(DocKind kind, DocWindowKind ops);
// The operations of a kind; all empty when the kind is not registered.
const DocWindowKind& kind(DocKind kind);
bool registered(DocKind kind);

// The main window's document area; null in tests that give none (then windows are top-level).
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// Adds w as a document window of the main window (or shows it top-level without an area) and shows
// it. Returns the frame it got, or null when there is no area.
QMdiSubWindow* addChild(QWidget* w);
// Brings the document window w to the front of the document windows.
void activate(QWidget* w);
// Asks the document window w to close: its frame when it has one, else the window itself. The
// window may refuse; the caller checks what it became.
void closeWindow(QWidget* w);
// The caption of a document window (its frame's title when it has one).
void setCaption(QWidget* w, const QString& caption);

// The open window of slot index of a kind, or null (also when the kind is not registered).
QWidget* find(DocKind kind, int index);
// True while a window of any registered kind runs a loop that holds its record.
bool anyBusy();

} // namespace DocWindows
