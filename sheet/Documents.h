#pragma once
// The documents of the open sheet. A document is three things kept together: the record in slot i
// of its kind, the window of slot i (reached only through the registry of sheet/DocWindows.h) and a
// node under the sheet node of the Data Browser's tree. The documents of a kind fill slots 0 to
// count - 1 without gaps. Every operation here either completes or leaves records, counts, nodes
// and windows as they were: no document without its node, none shown twice.
#include "sheet/DocWindows.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class QTreeWidgetItem;
class QWidget;

// True while the Data Browser's tree holds a sheet node; the main window's Add New buttons follow
// the answer (SheetState::ShowSheetOpen).
bool CheckDataSheetOpen();

// Each adds one document at the end of its kind, named by its kind's word and its slot number, with
// its window and node; or refuses with a message (no sheet open, or the kind is full).
void NewWaveDocument();
void NewMeasureDocument();
void NewDataDocument();
void NewRecordDocument();
void NewMemoryWaveDocument();

// Takes document index out of its kind: its window is closed, the later records move down one
// slot (with their node references) and continue in the window of their new slot when theirs was
// open, the last window is closed and the freed last slot is marked not loaded. The tree is not
// touched. Returns false and moves nothing when refused: a transfer job or a window loop runs, the
// document's window will not close, or index is no document.
bool RemoveDocument(DocKind kind, int index);
bool RemoveWaveDocument(int index);
bool RemoveMeasureDocument(int index);
bool RemoveDataDocument(int index);
bool RemoveRecordDocument(int index);
bool RemoveMemoryWaveDocument(int index);

// Closes every document window and sets the five counts to 0; the records and the tree keep what
// they hold. Returns false and keeps the counts when refused (a job or a window loop runs, or a
// window will not close).
bool CloseAllDocuments();

// After a sheet was read: a new sheet node named DataSheetName replaces the old one, and every
// document gets its node and its window with its texts and caption. Modified flag and expansion
// are left to the caller.
void RebuildDataSheetWindows();
// The same without the windows: the tree of the sheet the records hold (a reloaded pane).
void RebuildDataSheetNodes();

namespace Documents {

struct DocRef {
    DocKind kind;
    int index;
};

// Slot counts, limits and the picture of a kind's nodes (3 to 7).
int count(DocKind kind);
int maxDocuments(DocKind kind);
int nodeImage(DocKind kind);

QString name(DocKind kind, int index);
void setName(DocKind kind, int index, const QString& name);
QTreeWidgetItem* node(DocKind kind, int index);
// The record's own flag, set by its window's first tick and cleared when the window unloads.
bool windowShown(DocKind kind, int index);
// The window caption of a document: its name; for a record replay document with a file and a
// memory waveform document holding data, the name, two blanks and the path in parentheses.
QString caption(DocKind kind, int index);

// The document whose node is item, or none (root, sheet node, a node of no document).
std::optional<DocRef> documentOfNode(const QTreeWidgetItem* item);

// True while something holds documents by their slot index: a transfer job, or a window of any
// kind in its refresh or replay loop. Nothing may then move, drop or close documents.
bool busy();

// Opens the document's window (creating it, with its language texts), gives it its caption and
// brings it to the front. Null when the kind has no window yet.
QWidget* showWindow(DocKind kind, int index);

// The slots of each kind whose windows a closing closed.
using ClosedWindows = std::array<std::vector<int>, DocKindCount>;
// Closes every document window and keeps the counts; stops at a window that refuses (false).
bool closeAllWindows(ClosedWindows& closed);
// Opens those windows again for the documents of their slots, with their captions.
void reopenWindows(const ClosedWindows& closed);

// The sheet node: removed with its document nodes (the records forget their node references), or
// replaced by a new, unsorted one named DataSheetName under the root.
void removeSheetNode();
QTreeWidgetItem* replaceSheetNode();
// Whether the sheet node keeps its document nodes in alphabetical order.
bool sheetSorted();
void setSheetSorted(bool sorted);
// Puts the sheet node's children in order again when it is sorted (after a rename).
void keepSheetOrder();

// The picture number of a node (1 root, 2 sheet, 3 to 7 documents).
int imageOf(const QTreeWidgetItem* item);
// A node of the Data Browser's tree: editable in place, with its picture.
QTreeWidgetItem* makeNode(QTreeWidgetItem* parent, const QString& text, int image);

} // namespace Documents
