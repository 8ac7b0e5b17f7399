#pragma once
// The Controller tree as plain data: the outline that a build produces from the settings record,
// the current tree that the item table points into, and the item table itself. The pane shows the
// current tree in a QTreeWidget; everything here works without one.
#include "controller/CtrlSettings.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace CtrlState {

// One item of an outline, in the order the build adds it. parent is the index of the parent item
// (-1 for the root); row/cell name its CtrlNodes cell (-1 when it has none); second marks the
// alternation time-base items that share the cells (14,15) and (14,16) with LA channels D5 and D4.
struct OutlineItem {
    QString text;
    int picture = 0;
    int parent = -1;
    int row = -1;
    int cell = -1;
    bool second = false;
};
using CtrlOutline = std::vector<OutlineItem>;

// The whole tree for a record, the LA switch and the root text, with the current DisplayText.
CtrlOutline BuildCtrlOutline(const CtrlSettingsRecord& s, bool laShown, const QString& rootText);
// An outline as indented text in tree order, one item per line: "<indent>text #picture
// (row,cell)"; the shared cells' second items end in "(row,cell)b". For tests and diagnostics.
QString OutlineDump(const CtrlOutline& outline);

// A checked reference into the current tree: valid only while its generation is the tree's.
struct CtrlNodeRef {
    std::uint64_t generation = 0;
    int index = -1;
};
// A cell of the item table. Every cell uses first; (14,15) and (14,16) keep the alternation
// time-base item in second.
struct CtrlNodeCell {
    CtrlNodeRef first, second;
};
extern std::array<std::array<CtrlNodeCell, 32>, 32> CtrlNodes;
extern CtrlNodeRef CtrlRootNode;
// Expanded state of the root and the sixteen groups and sub-groups across a rebuild.
extern std::array<bool, 17> CtrlNodeExpanded;
// The cells of those seventeen entries, in entry order; entry 0 (the root) is (-1,-1).
extern const std::array<std::array<int, 2>, 17> ExpandStateCells;

// The current tree: the outline of the last build with the texts written since.
const CtrlOutline& CurrentCtrlTree();
bool CtrlNodeValid(CtrlNodeRef ref);
// The item a cell names in the current tree, resolved by owner; an invalid ref when none.
CtrlNodeRef ResolveCtrlNode(int row, int cell, CellOwner owner, const QString* textForLabel = nullptr);
// Texts from the root down joined by "\"; "" for an invalid ref.
QString CtrlNodePath(CtrlNodeRef ref);
bool CtrlNodeIsExpanded(CtrlNodeRef ref);
void SetCtrlNodeExpanded(CtrlNodeRef ref, bool expanded);
// Expands the item of a cell when it is in the current tree.
void ExpandCtrlNode(int row, int cell, CellOwner owner = CellOwner::ByLabel);
// The label part of an item text: all before " [", or the whole text.
QString ItemLabel(const QString& text);

// The pane's tree control; the build renders into it and cell writes reach its items.
void AttachCtrlTreeView(QTreeWidget* view);
QTreeWidget* CtrlTreeView();
// The widget item of a current-tree item (nullptr without a view), and back (an invalid ref when
// the widget item is not one of the current tree).
QTreeWidgetItem* CtrlTreeWidgetItem(CtrlNodeRef ref);
CtrlNodeRef CtrlTreeRefOf(const QTreeWidgetItem* item);

// Pictures 1..8 of the tree's image list (16 x 16), drawn in code; any other index gives a null
// image.
QImage CtrlTreePicture(int index);

} // namespace CtrlState
