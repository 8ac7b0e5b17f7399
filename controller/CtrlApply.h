#pragma once
// How one item's OK talks to the instrument and stores what it learns: every command and query
// without control characters; what is chosen is stored and shown before it is sent and stays, and
// only an answer that came is stored, so the record says what the instrument was last told.
#include <QString>
#include <utility>
#include <vector>

namespace CtrlState {

class ApplyRun {
public:
    ApplyRun();
    // The command or query without CR, LF or other control characters.
    static QString Sanitized(QString command);
    void send(const QString& command);
    // The answer cut at its line feed; an empty answer marks the run as having lost the instrument.
    QString query(const QString& command);
    // Writes a setting.
    void put(QString& field, const QString& value);
    // Rewrites a tree item with the item text rule (a shared cell goes by the label).
    void node(int row, int cell, const QString& label, const QString& value);
    // Rebuilds the tree, keeps its expansion and selects the item of a cell.
    void rebuild(int row, int cell);
    // The link went away or the instrument fell silent during the run.
    bool lost() const;
    // Says that the instrument did not answer (the link layer reports its own failures).
    void reportLost();
    // Whether a setting written through the run now differs from what it held before the run.
    bool changedAnything() const;

    bool silent = false;

private:
    // Each setting written, with what it held before its first write.
    std::vector<std::pair<QString*, QString>> fields;
};

// Re-reads an alternation channel's trigger (channel 1, else 2) through a run; false when the
// channel's scale gave no answer, so no source was selected.
bool altReread(ApplyRun& r, int channel);

} // namespace CtrlState
