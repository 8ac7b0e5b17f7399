#pragma once
// The refresh command that the measurement and data windows share: a single load or a continuous
// refresh paced by RefreshTick, refused while another kind's continuous refresh runs, and a close
// that stops its kind's refresh. The kinds differ only in the flags they use (RefreshKind); the
// window is reached through RefreshTarget and a QObject guard, so a window closed while the loop
// waits is never touched again.
#include <QObject>
#include <QPointer>
#include <cstdint>

class RefreshTarget {
public:
    virtual ~RefreshTarget() = default;
    // The window's slot index, or -1 when its tag names no slot.
    virtual int slotIndex() const = 0;
    // The record's continuous flag (MeasureDoc/DataDoc AutoRefreshOn) of a slot.
    virtual bool& autoRefreshOn(int slot) = 0;
    // One download into the window's record, then redisplay.
    virtual void load() = 0;
    // Stop faces (true) or refresh faces on cmdRefresh.
    virtual void showStopFaces(bool stop) = 0;
    virtual void setRefreshEnabled(bool on) = 0;
    // Timer2, the pacing timer: started with an interval, or stopped.
    virtual void startPacing(int ms) = 0;
    virtual void stopPacing() = 0;
};

class RefreshTarget;

// The window whose refresh command of a kind ran last, while it is open.
struct RefreshingWindow {
    QPointer<QObject> owner;
    RefreshTarget* target = nullptr;
    RefreshTarget* get() const { return owner ? target : nullptr; }
};

// The flags of one kind. refusedA and refusedB are the other two kinds' continuous flags.
struct RefreshKind {
    const bool* refusedA;
    const bool* refusedB;
    bool* own;                      // MeasureAutoRefresh / DataAutoRefresh
    bool* active;                   // MeasureRefreshActive / DataRefreshActive
    bool* loading;                  // MeasureRefreshing / DataRefreshing
    std::int16_t* refreshingWindow; // MeasureRefreshingWindow / DataRefreshingWindow
    RefreshingWindow* refreshing;   // the window of that index
};

namespace TableRefresh {

// The measurement and data windows' own flags (the waveform window's and the shared ones live in
// windows/common/RefreshFlags).
extern bool MeasureRefreshing;
extern bool DataRefreshing;
extern bool MeasureRefreshActive;
extern bool DataRefreshActive;
extern std::int16_t MeasureRefreshingWindow;
extern std::int16_t DataRefreshingWindow;

const RefreshKind& MeasureKind();
const RefreshKind& DataKind();

// The refresh command (button and F5) of window target, whose lifetime guard is owner.
void RunRefreshCommand(const RefreshKind& kind, RefreshTarget& target, QObject* owner);

// What closing a window of the kind does: no finish step of a running command touches a window
// afterwards, and the kind's continuous refresh stops: the refreshing window, when open, gets its
// refresh faces back and its pacing timer stopped, and refreshingRecordFlag (the continuous flag
// of the refreshing slot, or null) is cleared.
void CloseOfKind(const RefreshKind& kind, bool* refreshingRecordFlag);

} // namespace TableRefresh
