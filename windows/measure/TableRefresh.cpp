#include "windows/measure/TableRefresh.h"

#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "core/Wait.h"
#include "link/LinkState.h"
#include "transfer/Transfer.h"
#include "windows/common/RefreshFlags.h"

#include <QPointer>
#include <algorithm>

namespace TableRefresh {

bool MeasureRefreshing = false;
bool DataRefreshing = false;
bool MeasureRefreshActive = false;
bool DataRefreshActive = false;
std::int16_t MeasureRefreshingWindow = 0;
std::int16_t DataRefreshingWindow = 0;

namespace {
RefreshingWindow measureRefreshing, dataRefreshing;
}

const RefreshKind& MeasureKind() {
    static const RefreshKind k{&RefreshFlags::WaveAutoRefresh,
                               &RefreshFlags::DataAutoRefresh,
                               &RefreshFlags::MeasureAutoRefresh,
                               &MeasureRefreshActive,
                               &MeasureRefreshing,
                               &MeasureRefreshingWindow,
                               &measureRefreshing};
    return k;
}

const RefreshKind& DataKind() {
    static const RefreshKind k{&RefreshFlags::WaveAutoRefresh,
                               &RefreshFlags::MeasureAutoRefresh,
                               &RefreshFlags::DataAutoRefresh,
                               &DataRefreshActive,
                               &DataRefreshing,
                               &DataRefreshingWindow,
                               &dataRefreshing};
    return k;
}

namespace {

// One command's run, so that its steps share the window guard and the kind's flags.
class Command {
public:
    Command(const RefreshKind& kind, RefreshTarget& target, QObject* owner)
        : k(kind), t(target), alive(owner) {}

    void run() {
        if (*k.refusedA || *k.refusedB) return;
        *k.own = false; // a running loop of this kind, here or in another window, ends at its next check
        *k.active = true;
        const int slot = t.slotIndex();
        if (slot < 0) return;
        if (t.autoRefreshOn(slot)) return finish(); // this click means Stop
        *k.refreshingWindow = static_cast<std::int16_t>(slot);
        *k.refreshing = {alive, &t};
        if (TransferState::InstrumentBusy()) return finish();
        if (!LinkState::Connected) {
            MsgBox(Lang::MessageText[7], Prompt::Ok, Prompt::Exclamation);
            return finish();
        }
        if (Settings::RefreshType == QLatin1String("Single")) {
            t.setRefreshEnabled(false);
            loadOnce();
            return finish();
        }
        continuous(slot);
    }

private:
    bool mayGoOn() const { return *k.own && LinkState::Connected && !TransferState::TransferBusy; }

    // Each wait takes the interval the options hold now, so a change applies from the next load on;
    // a tick left over from an earlier refresh cannot cut the wait short.
    void startPacing() {
        interval = std::max(1, Settings::RefreshInterval);
        RefreshFlags::RefreshTick = 0;
        t.startPacing(interval);
    }

    void loadOnce() {
        *k.loading = true;
        t.load();
        *k.loading = false;
    }

    void continuous(int slot) {
        t.showStopFaces(true);
        t.autoRefreshOn(slot) = true;
        *k.own = true;
        loadOnce();
        if (!alive) return;
        startPacing();
        while (mayGoOn()) {
            // Blocks on the event queue until a pacing tick, a stop, a lost link or a close.
            PumpUntil([this] { return !alive || !mayGoOn() || RefreshFlags::RefreshTick == interval; }, -1);
            if (!alive) return;
            if (!mayGoOn()) break;
            RefreshFlags::RefreshTick = 0;
            t.stopPacing();
            loadOnce();
            if (!alive) return;
            startPacing();
        }
        finish();
    }

    // Only while no window of the kind was closed meanwhile (the close cleared the active flag).
    void finish() {
        if (!*k.active || !alive) return;
        t.showStopFaces(false);
        if (const int slot = t.slotIndex(); slot >= 0) t.autoRefreshOn(slot) = false;
        *k.own = false;
        t.stopPacing();
        t.setRefreshEnabled(true);
    }

    const RefreshKind& k;
    RefreshTarget& t;
    QPointer<QObject> alive;
    int interval = 1;
};

} // namespace

void RunRefreshCommand(const RefreshKind& kind, RefreshTarget& target, QObject* owner) {
    Command(kind, target, owner).run();
}

void CloseOfKind(const RefreshKind& kind, bool* refreshingRecordFlag) {
    *kind.active = false;
    if (!*kind.own) return;
    *kind.own = false;
    if (RefreshTarget* refreshingWindow = kind.refreshing->get()) {
        refreshingWindow->showStopFaces(false);
        refreshingWindow->stopPacing();
    }
    if (refreshingRecordFlag) *refreshingRecordFlag = false;
}

} // namespace TableRefresh
