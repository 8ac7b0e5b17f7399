#pragma once
// Item editing against the simulated instrument: the transfer tests' pty link (serial or VISA),
// the item-editing handlers of the simulator, the hooks the main window sets, a fresh settings
// record and tree, and a scripted item editor.
#include "CtrlTestUtil.h"
#include "controller/CtrlEditing.h"
#include "tools/sim/SimControls.h"
#include "transfer/SourceLevels.h"

#include "transfer/TransferSim.h"

#include <memory>

namespace CtrlTest {

class EditBench {
public:
    explicit EditBench(LinkKind kind, int language = 1) : sim(kind) {
        useLanguage(language);
        Sim::installControls(sim.sim, sim.model);
        CtrlState::divToSourceVolts = [](const QString& l, const QString& s) {
            return StringFunc::DivToSourceVolts(l, s);
        };
        CtrlState::patternCommandValue = [](const CtrlState::LaTexts& c, std::uint8_t n) {
            return StringFunc::PatternCommandValue(c, n);
        };
        CtrlState::parsePatternReply = [](const QString& a, CtrlState::LaTexts& c) {
            return StringFunc::ParsePatternReply(a, c);
        };
        CtrlState::transferBusy = [this] { return transferRunning; };
        CtrlState::showCtrlDialog = [this](CtrlState::CtrlEditor& e) {
            ++editorsShown;
            shown = e;
            if (onEditor) onEditor(e);
        };
        CtrlState::showCtrlDialogAdjust = [this](CtrlState::AdjustEditor& a) {
            ++adjustsShown;
            adjustShown = a;
            if (onAdjust) onAdjust(a);
        };
        CtrlState::CtrlSettings = {};
        CtrlState::ApplyCtrlDefaults(CtrlState::CtrlSettings);
        CtrlState::CtrlItemKey = QStringLiteral(" ");
        LinkState::LAShown = true;
        LinkState::BandwidthClass = 0;
    }
    ~EditBench() {
        CtrlState::showCtrlDialog = nullptr;
        CtrlState::showCtrlDialogAdjust = nullptr;
        CtrlState::transferBusy = nullptr;
        CtrlState::openVirtualPanel = nullptr;
        CtrlState::divToSourceVolts = nullptr;
        CtrlState::patternCommandValue = nullptr;
        CtrlState::parsePatternReply = nullptr;
        CtrlState::CtrlFileModified = false;
        CtrlState::CtrlSelectedPath.clear();
    }

    bool ok() const { return sim.ok(); }

    // The tree from the record as it stands, the control file unmodified, the logs empty.
    void start() {
        CtrlState::BuildCtrlTree();
        CtrlState::CtrlFileModified = false;
        sim.settle();
        sim.clearLogs();
    }

    // The path of the item of a cell, as a click leaves it in CtrlSelectedPath.
    static QString pathOf(int row, int cell, CtrlState::CellOwner owner = CtrlState::CellOwner::First) {
        return CtrlState::CtrlNodePath(CtrlState::ResolveCtrlNode(row, cell, owner));
    }

    // Activates the item of a cell as a double-click does.
    void activate(int row, int cell, CtrlState::CellOwner owner = CtrlState::CellOwner::First) {
        CtrlState::CtrlSelectedPath = pathOf(row, cell, owner);
        CtrlState::PraseCtrlListImpl(CtrlState::CtrlSelectedPath);
    }

    // The Virtual Panel item, which has no cell.
    void activatePanel() {
        CtrlState::CtrlSelectedPath =
            CtrlState::CtrlNodePath(CtrlState::CtrlRootNode) + QLatin1Char('\\') + word(85);
        CtrlState::PraseCtrlListImpl(CtrlState::CtrlSelectedPath);
    }

    // The editor picks a choice (or types an entry) and presses OK.
    void answerWith(const QString& choice, const QString& input = {}) {
        onEditor = [this, choice, input](CtrlState::CtrlEditor& e) {
            if (!choice.isNull()) CtrlState::SetComboText(e, choice);
            if (!input.isNull()) e.input = input;
            outcome = CtrlState::CmdOK(e);
        };
    }

    QStringList lines() {
        sim.settle();
        return sim.sim.log;
    }

    TransferSim sim;
    bool transferRunning = false;
    int editorsShown = 0;
    int adjustsShown = 0;
    CtrlState::CtrlEditor shown;
    CtrlState::AdjustEditor adjustShown;
    std::function<void(CtrlState::CtrlEditor&)> onEditor;
    std::function<void(CtrlState::AdjustEditor&)> onAdjust;
    CtrlState::EditorOutcome outcome = CtrlState::EditorOutcome::StayOpen;
};

} // namespace CtrlTest
