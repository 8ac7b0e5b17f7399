/*
 * Turns the settings record into a flat list of tree items, keeps that list as the current tree
 * and mirrors it into a QTreeWidget when one is attached. BuildCtrlTree replaces the whole list,
 * raises the generation number and enters each addressed item in CtrlNodes under its (row, cell).
 * Later calls resolve a cell to a reference, check its generation, change the stored item and then
 * the widget item if there is one. The stored list thus works without a view, and references from
 * an earlier build simply fail the check. A rebuild closes everything but the root, so the expand
 * state has to be saved before it and restored after it.
 */
#include "controller/CtrlTree.h"

#include "core/Texts.h"
#include "link/LinkState.h"

#include <QPointer>
#include <QTreeWidget>

namespace CtrlState {

// Never cleared between builds: a cell that the new tree does not fill keeps its old reference,
// which CtrlNodeValid rejects by its generation.
std::array<std::array<CtrlNodeCell, 32>, 32> CtrlNodes;
CtrlNodeRef CtrlRootNode;
// Entry e belongs to ExpandStateCells[e], so the order of the two arrays has to stay the same.
std::array<bool, 17> CtrlNodeExpanded{};
// The first entry, with row -1, stands for the root, which has no cell. The others are items that
// have children in at least some trees; several exist only while the logic analyser is shown or
// under certain trigger methods.
const std::array<std::array<int, 2>, 17> ExpandStateCells{{{-1, -1},
                                                           {1, 0},
                                                           {2, 0},
                                                           {3, 0},
                                                           {5, 0},
                                                           {6, 0},
                                                           {7, 0},
                                                           {8, 0},
                                                           {6, 19},
                                                           {6, 20},
                                                           {4, 0},
                                                           {4, 14},
                                                           {4, 10},
                                                           {4, 13},
                                                           {5, 13},
                                                           {5, 14},
                                                           {6, 21}}};

namespace {

// The index is not range-checked, so it has to lie within DisplayText.
const QString& T(int i) {
    return Lang::DisplayText[static_cast<std::size_t>(i)];
}

// Picture numbers of the image list.
constexpr int PicRoot = 1, PicGroup = 2, PicItem = 3, PicAction = 4, PicPanel = 6, PicBall = 8;

// Builds one outline from a record. The call order in the methods is the order on screen; cell
// numbers only address items and do not sort them. By convention, where an item (r, c) with c
// above 0 has children, these sit in row c: the children of (6,19) are in row 19.
class OutlineBuilder {
public:
    // Holds the record by reference, so the record has to outlive the builder.
    OutlineBuilder(const CtrlSettingsRecord& s, bool laShown) : s(s), laShown(laShown) {}

    // The root has to be added first: its index 0 is what BuildCtrlTree uses for CtrlRootNode and
    // for the item it opens. The root and the closing panel item have no cell and cannot be
    // reached through CtrlNodes.
    CtrlOutline build(const QString& rootText) {
        root = add(-1, rootText, PicRoot, -1, -1);
        buildRunning();
        buildChannel(1);
        buildChannel(2);
        if (laShown) buildLa();
        buildTimeBase();
        buildTrigger();
        buildAcquire();
        buildDisplay();
        add(root, T(85), PicPanel, -1, -1);
        // out is a member, so a plain return would copy it. The move leaves the builder spent,
        // good for one build.
        return std::move(out);
    }

private:
    const CtrlSettingsRecord& s;
    bool laShown;
    CtrlOutline out;
    int root = -1;
    // Index of the item last stored in each cell, for parents; second owners apart.
    std::array<std::array<int, 32>, 32> at{};

    // Returns the new item's index, which its children use as parent. A parent is therefore always
    // added before its children, and render depends on that.
    int add(int parent, const QString& text, int picture, int row, int cell, bool second = false) {
        out.push_back({text, picture, parent, row, cell, second});
        const int index = static_cast<int>(out.size()) - 1;
        // A second owner is not recorded, so node() keeps giving the first owner of a shared cell.
        if (row >= 0 && !second) at[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)] = index;
        return index;
    }
    // A cell that was never filled yields 0, the root. Adding a child before its parent would
    // therefore hang it under the root without any error.
    int node(int row, int cell) const {
        return at[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
    }
    // Cell 0 of a row is the group's own item; the settings in that row hang below it.
    int group(int g, int label) { return add(root, T(label), PicGroup, g, 0); }
    // A setting item under the item of cell (pr, pc).
    void setting(int pr, int pc, int row, int cell, int label, const QString& value, int picture = PicItem,
                 bool second = false) {
        add(node(pr, pc), ItemText(T(label), value), picture, row, cell, second);
    }
    void labelOnly(int pr, int pc, int row, int cell, int label, int picture) {
        add(node(pr, pc), T(label), picture, row, cell);
    }

    void buildRunning() {
        group(1, 0);
        setting(1, 0, 1, 2, 1, s.RunStop);
        labelOnly(1, 0, 1, 3, 2, PicAction);
        labelOnly(1, 0, 1, 4, 3, PicAction);
        labelOnly(1, 0, 1, 5, 4, PicAction);
    }

    // Channel 1 fills row 2 and channel 2 row 3, with the same cell numbers in both.
    void buildChannel(int channel) {
        const bool one = channel == 1;
        const int g = one ? 2 : 3;
        group(g, one ? 6 : 7);
        setting(g, 0, g, 2, 5, one ? s.CH1Display : s.CH2Display);
        setting(g, 0, g, 3, 8, one ? s.CH1Scale : s.CH2Scale);
        setting(g, 0, g, 4, 9, one ? s.CH1Offset : s.CH2Offset);
        setting(g, 0, g, 5, 10, one ? s.CH1Coupling : s.CH2Coupling);
        setting(g, 0, g, 6, 11, one ? s.CH1BWLimit : s.CH2BWLimit);
        setting(g, 0, g, 7, 12, one ? s.CH1Probe : s.CH2Probe);
    }

    // Lists D15 down to D0. For k = 15 the value is element 1 and the cell 5; for k = 0 they are
    // element 16 and cell 20. The parent is (4, row), so that label has to exist already. In row
    // 14, D5 lands in cell 15 and D4 in cell 16, the two shared cells.
    void laChannels(const LaTexts& values, int row) {
        for (int k = 15; k >= 0; --k)
            add(node(4, row), ItemText(QStringLiteral("D") + QString::number(k), values[16 - k]), PicBall,
                row, 20 - k);
    }

    // Each of the labels (4,14), (4,10) and (4,13) has to come before the rows that hang below it.
    void buildLa() {
        group(4, 14);
        setting(4, 0, 4, 9, 5, s.LADisplay);
        labelOnly(4, 0, 4, 14, 15, PicItem);
        setting(4, 14, 14, 2, 63, s.LAGroup2, PicBall);
        setting(4, 14, 14, 3, 64, s.LAGroup1, PicBall);
        laChannels(s.LAChannel, 14);
        labelOnly(4, 0, 4, 10, 16, PicItem);
        laChannels(s.LAPosition, 10);
        setting(4, 0, 4, 11, 18, s.LAThreshold);
        labelOnly(4, 0, 4, 13, 19, PicItem);
        setting(4, 13, 13, 2, 63, s.LAGroup2Size, PicBall);
        setting(4, 13, 13, 3, 64, s.LAGroup1Size, PicBall);
        labelOnly(4, 0, 4, 12, 17, PicAction);
    }

    void buildTimeBase() {
        group(5, 20);
        // The record holds display texts, so the method is recognised by comparing with the words
        // of the current language. Under alternation each channel has its own scale and offset,
        // and the time format item is left out.
        if (s.TrigMethod == T(97)) {
            labelOnly(5, 0, 5, 13, 6, PicItem);
            labelOnly(5, 0, 5, 14, 7, PicItem);
            // Row 13 also holds the analyser's group sizes, but in cells 2 and 3, so nothing
            // collides here and no second owner is needed.
            setting(5, 13, 13, 15, 21, s.AltTimeScale[1], PicBall);
            setting(5, 13, 13, 16, 22, s.AltTimeOffset[1], PicBall);
            // Row 14 belongs to the LA channels as well; these two are its second owner.
            setting(5, 14, 14, 15, 21, s.AltTimeScale[2], PicBall, true);
            setting(5, 14, 14, 16, 22, s.AltTimeOffset[2], PicBall, true);
        } else {
            setting(5, 0, 5, 15, 21, s.TimeScale);
            setting(5, 0, 5, 16, 22, s.TimeOffset);
            setting(5, 0, 5, 18, 25, s.TimeFormat);
        }
    }

    // Method index: 0 EDGE, 1 PULSE, 2 VIDEO, 3 SLOPE, 4 ALTERNATIVE, 5 PATTERN, 6 DURATION, -1 none.
    int method() const {
        for (int m = 0; m < 7; ++m)
            if (s.TrigMethod == T(93 + m)) return m;
        return -1;
    }

    void trig(int cell, int label, const QString& value) { setting(6, 0, 6, cell, label, value); }

    // Which items appear, and in which cells, depends on the method. One cell can mean different
    // things: (6,22) is the sweep under Pattern but the qualifier under Duration, so code that
    // writes to row 6 has to know the method. For an unknown method only the method item and a
    // source item with empty brackets are added.
    void buildTrigger() {
        enum { Edge, Pulse, Video, Slope, Alt, Pattern, Duration };
        group(6, 26);
        const int m = method();
        // A source such as "D7" is a logic-analyser channel. Coupling, level and sensitivity are
        // then left out, while sweep and holdoff stay. Video and Slope never set this flag.
        const bool laSource = (m == Pulse && s.PulseSource.startsWith(QLatin1Char('D'))) ||
                              (m == Edge && s.EdgeSource.startsWith(QLatin1Char('D')));
        trig(2, 27, s.TrigMethod);
        // The slope goes in before the source although its cell number is higher, because it is to
        // stand above it.
        if (m == Edge) trig(4, 29, s.EdgeSlope);
        if (m != Pattern && m != Duration && m != Alt) {
            const QString source = m == Edge    ? s.EdgeSource
                                   : m == Pulse ? s.PulseSource
                                   : m == Slope ? s.SlopeSource
                                   : m == Video ? s.VideoSource
                                                : QString();
            trig(3, 28, source);
        }
        if (m == Pulse) {
            trig(4, 35, s.PulseMode);
            trig(5, 36, s.PulseWidth);
        }
        if (m == Slope) {
            trig(4, 37, s.SlopeMode);
            trig(5, 38, s.SlopeTime);
        }
        if (m == Alt) buildAlternation();
        if (m == Pattern || m == Duration) {
            const LaTexts& codes = m == Pattern ? s.PatternCode : s.DurationCode;
            labelOnly(6, 0, 6, 21, 41, PicItem);
            // For k = 15 this takes cell 5, label 47 and element 1; for k = 0 it takes cell 20,
            // label 62 and element 16.
            for (int k = 15; k >= 0; --k)
                setting(6, 21, 21, 20 - k, 62 - k, codes[16 - k]);
        }
        if (m == Duration) {
            trig(22, 66, s.DurationQualifier);
            trig(23, 67, s.DurationTime);
        }
        // The sweep moves with the number of settings before it: cell 5 for Edge, 7 for Pulse, 8
        // for Slope. Video and Alternation have no sweep item.
        switch (m) {
        case Edge:
            trig(5, 30, s.EdgeSweep);
            break;
        case Pulse:
            trig(7, 30, s.PulseSweep);
            break;
        case Slope:
            trig(8, 30, s.SlopeSweep);
            break;
        case Pattern:
            trig(22, 30, s.PatternSweep);
            break;
        case Duration:
            trig(24, 30, s.DurationSweep);
            break;
        default:
            break;
        }
        if (!laSource) {
            if (m == Edge) trig(6, 10, s.EdgeCoupling);
            if (m == Pulse) trig(6, 10, s.PulseCoupling);
            if (m == Slope) trig(7, 10, s.SlopeCoupling);
        }
        if (m == Video) {
            trig(4, 31, s.VideoPolarity);
            trig(5, 32, s.VideoSync);
            trig(6, 33, s.VideoLine);
            trig(7, 34, s.VideoStandard);
        }
        if (!laSource) {
            if (m == Edge) trig(7, 68, s.EdgeLevel);
            if (m == Pulse) trig(8, 68, s.PulseLevel);
            if (m == Video) trig(8, 68, s.VideoLevel);
            if (m == Slope) {
                trig(9, 69, s.SlopeLevelA);
                trig(10, 70, s.SlopeLevelB);
            }
            if (m == Edge) trig(8, 71, s.EdgeSensitivity);
            if (m == Pulse) trig(9, 71, s.PulseSensitivity);
            if (m == Video) trig(9, 71, s.VideoSensitivity);
            if (m == Slope) trig(11, 71, s.SlopeSensitivity);
        }
        // The holdoff comes last in every method that has it here. Alternation keeps one per
        // channel, added by buildAlternation.
        switch (m) {
        case Edge:
            trig(9, 23, s.TrigHoldoff);
            break;
        case Pulse:
        case Video:
            trig(10, 23, s.TrigHoldoff);
            break;
        case Slope:
            trig(12, 23, s.TrigHoldoff);
            break;
        case Pattern:
            trig(23, 23, s.TrigHoldoff);
            break;
        case Duration:
            trig(25, 23, s.TrigHoldoff);
            break;
        default:
            break;
        }
    }

    // CH1 goes under (6,19) into row 19 and CH2 under (6,20) into row 20. Unlike row 6, a field
    // keeps its cell whatever the type: coupling is 16, level 17, sensitivity 20 and holdoff 21. A
    // type text that matches none of the four words leaves just the type item.
    void buildAlternation() {
        labelOnly(6, 0, 6, 19, 6, PicItem);
        labelOnly(6, 0, 6, 20, 7, PicItem);
        for (int n = 1; n <= 2; ++n) {
            const int g = 18 + n;
            const auto v = [&](const AltTexts& a) { return a[static_cast<std::size_t>(n)]; };
            const auto item = [&](int cell, int label, const QString& value) {
                setting(6, g, g, cell, label, value, PicBall);
            };
            const QString& type = s.AltType[static_cast<std::size_t>(n)];
            item(5, 40, type);
            if (type == T(93)) {
                item(6, 29, v(s.AltEdgeSlope));
                item(16, 10, v(s.AltEdgeCoupling));
                item(17, 68, v(s.AltEdgeLevel));
                item(20, 71, v(s.AltEdgeSensitivity));
                item(21, 23, v(s.AltEdgeHoldoff));
            } else if (type == T(94)) {
                item(7, 35, v(s.AltPulseMode));
                item(8, 36, v(s.AltPulseWidth));
                item(16, 10, v(s.AltPulseCoupling));
                item(17, 68, v(s.AltPulseLevel));
                item(20, 71, v(s.AltPulseSensitivity));
                item(21, 23, v(s.AltPulseHoldoff));
            } else if (type == T(95)) {
                item(12, 31, v(s.AltVideoPolarity));
                item(13, 32, v(s.AltVideoSync));
                item(14, 33, v(s.AltVideoLine));
                item(15, 34, v(s.AltVideoStandard));
                item(17, 68, v(s.AltVideoLevel));
                item(20, 71, v(s.AltVideoSensitivity));
                item(21, 23, v(s.AltVideoHoldoff));
            } else if (type == T(96)) {
                item(9, 37, v(s.AltSlopeMode));
                item(10, 38, v(s.AltSlopeTime));
                item(16, 10, v(s.AltSlopeCoupling));
                item(18, 69, v(s.AltSlopeLevelA));
                item(19, 70, v(s.AltSlopeLevelB));
                item(20, 71, v(s.AltSlopeSensitivity));
                item(21, 23, v(s.AltSlopeHoldoff));
            }
        }
    }

    void buildAcquire() {
        group(7, 72);
        setting(7, 0, 7, 2, 75, s.Acquisition);
        setting(7, 0, 7, 3, 73, s.SamplingMode);
        // The averages count is shown only while the acquisition text equals word 137; otherwise
        // cell (7,5) names no current item.
        if (s.Acquisition == T(137)) setting(7, 0, 7, 5, 76, s.Averages);
    }

    void buildDisplay() {
        group(8, 79);
        setting(8, 0, 8, 2, 80, s.DisplayType);
        setting(8, 0, 8, 3, 81, s.Persist);
        labelOnly(8, 0, 8, 4, 83, PicItem);
        setting(8, 0, 8, 5, 82, s.Grid);
    }
};

// The current tree: items with their live texts and expanded flags, and the view that shows it.
struct LiveTree {
    // Stays 0 until the first build, and CtrlNodeValid refuses 0, so no reference is valid before
    // a tree exists.
    std::uint64_t generation = 0;
    CtrlOutline items;
    std::vector<bool> expanded;
    // QPointer turns null when the widget is destroyed, which is the sign that the raw item
    // pointers below must not be touched.
    QPointer<QTreeWidget> view;
    // Widget items of the current generation, by index; only used while view is alive.
    std::vector<QTreeWidgetItem*> widgetItems;
};

LiveTree& live() {
    static LiveTree t;
    return t;
}

constexpr int PictureRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;

bool inTable(int row, int cell) {
    return row >= 0 && row < 32 && cell >= 0 && cell < 32;
}

// Gives null for a stale reference or when no view is alive. Callers then change the stored item
// alone.
QTreeWidgetItem* widgetItem(CtrlNodeRef ref) {
    LiveTree& t = live();
    if (!CtrlNodeValid(ref) || !t.view) return nullptr;
    const auto i = static_cast<std::size_t>(ref.index);
    return i < t.widgetItems.size() ? t.widgetItems[i] : nullptr;
}

// The image list: the pictures are made once, at the first build that shows them.
const QIcon& pictureIcon(int index) {
    static std::array<QIcon, 9> icons;
    static const QIcon none;
    if (index < 1 || index > 8) return none;
    QIcon& icon = icons[static_cast<std::size_t>(index)];
    if (icon.isNull()) icon = QIcon(QPixmap::fromImage(CtrlTreePicture(index)));
    return icon;
}

void render() {
    LiveTree& t = live();
    // Dropped before anything else, even without a view: view.clear() deletes the widget items,
    // and the old pointers would dangle.
    t.widgetItems.clear();
    if (!t.view) return;
    QTreeWidget& view = *t.view;
    // Keeps the clearing and refilling from reaching slots connected to the view as if the user
    // had changed the selection.
    const QSignalBlocker block(&view);
    view.clear();
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setRootIsDecorated(true);
    t.widgetItems.reserve(t.items.size());
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const OutlineItem& o = t.items[i];
        QTreeWidgetItem* item = nullptr;
        if (o.parent < 0) {
            item = new QTreeWidgetItem(&view);
        } else {
            // Works because a parent has a lower index than its child and so is already in
            // widgetItems.
            item = new QTreeWidgetItem(t.widgetItems[static_cast<std::size_t>(o.parent)]);
        }
        item->setText(0, o.text);
        item->setIcon(0, pictureIcon(o.picture));
        item->setData(0, PictureRole, o.picture);
        item->setData(0, IndexRole, static_cast<int>(i));
        t.widgetItems.push_back(item);
    }
    // A second pass, so that each item already has its children when its flag is applied.
    for (std::size_t i = 0; i < t.items.size(); ++i)
        t.widgetItems[i]->setExpanded(t.expanded[i]);
    // A rebuild leaves nothing selected; SelectCtrlNode can put a selection back afterwards.
    view.setCurrentItem(nullptr);
    view.clearSelection();
}

} // namespace

CtrlOutline BuildCtrlOutline(const CtrlSettingsRecord& s, bool laShown, const QString& rootText) {
    return OutlineBuilder(s, laShown).build(rootText);
}

// Writes one line per item: two spaces per level, the text, "#" and the picture number, then the
// cell if there is one. The CH2 time scale under alternation gets six spaces and ends in "#8
// (14,15)b", where b marks the second owner.
QString OutlineDump(const CtrlOutline& outline) {
    // Children in the order they were added, depth first, as the tree shows them.
    std::vector<std::vector<int>> children(outline.size());
    std::vector<int> roots;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const int parent = outline[i].parent;
        // A parent index that is not below the item's own counts as no parent. That rules out
        // cycles, so the walk ends and prints each item once.
        if (parent >= 0 && static_cast<std::size_t>(parent) < i)
            children[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
        else
            roots.push_back(static_cast<int>(i));
    }
    QString out;
    std::vector<std::pair<int, int>> stack; // (index, depth)
    // Pushed in reverse, because the stack hands back the last entry first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        const auto [index, depth] = stack.back();
        stack.pop_back();
        const OutlineItem& o = outline[static_cast<std::size_t>(index)];
        out +=
            QString(depth * 2, QLatin1Char(' ')) + o.text + QStringLiteral(" #") + QString::number(o.picture);
        if (o.row >= 0)
            out += QStringLiteral(" (%1,%2)%3")
                       .arg(o.row)
                       .arg(o.cell)
                       .arg(o.second ? QStringLiteral("b") : QString());
        out += QLatin1Char('\n');
        const auto& kids = children[static_cast<std::size_t>(index)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, depth + 1});
    }
    return out;
}

const CtrlOutline& CurrentCtrlTree() {
    return live().items;
}

// A reference is good for exactly one build: the same index in the next tree may be a different
// item.
bool CtrlNodeValid(CtrlNodeRef ref) {
    const LiveTree& t = live();
    return ref.generation != 0 && ref.generation == t.generation && ref.index >= 0 &&
           static_cast<std::size_t>(ref.index) < t.items.size();
}

// Undoes ItemText by cutting at the first " [", so "D5 [0]" gives "D5". A text without a value
// comes back whole.
QString ItemLabel(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral(" ["));
    return at < 0 ? text : text.left(at);
}

// Finds the item a cell stands for now. Without a text the first owner wins and the second is the
// fallback; with a text its label decides between two owners. When nothing fits, the result is an
// empty reference, which callers check with CtrlNodeValid.
CtrlNodeRef ResolveCtrlNode(int row, int cell, CellOwner owner, const QString* textForLabel) {
    if (!inTable(row, cell)) return {};
    const CtrlNodeCell& c = CtrlNodes[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
    const bool firstOk = CtrlNodeValid(c.first), secondOk = CtrlNodeValid(c.second);
    switch (owner) {
    case CellOwner::First:
        return firstOk ? c.first : CtrlNodeRef{};
    case CellOwner::Second:
        return secondOk ? c.second : CtrlNodeRef{};
    case CellOwner::ByLabel:
        break;
    }
    // A write to a shared cell names its item by label; when that item is not in this tree the
    // write must not land on the other one.
    if (textForLabel && row == 14 && (cell == 15 || cell == 16)) {
        const QString label = ItemLabel(*textForLabel);
        // Cell 15 gives 20 - 15 = 5, so "D5" picks the analyser item; cell 16 gives "D4". If the
        // analyser is hidden, the write is dropped.
        if (label == QStringLiteral("D") + QString::number(20 - cell))
            return firstOk ? c.first : CtrlNodeRef{};
        if (label == T(cell == 15 ? 21 : 22)) return secondOk ? c.second : CtrlNodeRef{};
    }
    // Reached when the text carries neither expected label. It is then compared with the labels
    // the two live items show, and the second wins only if it alone matches.
    if (firstOk && secondOk && textForLabel) {
        const QString label = ItemLabel(*textForLabel);
        const auto labelOf = [](CtrlNodeRef r) {
            return ItemLabel(live().items[static_cast<std::size_t>(r.index)].text);
        };
        if (label == labelOf(c.second) && label != labelOf(c.first)) return c.second;
    }
    if (firstOk) return c.first;
    return secondOk ? c.second : CtrlNodeRef{};
}

// Follows the parent links up to the root, whose parent is -1, putting each text in front. The
// texts include their bracketed values, so the path of an item changes with its setting.
QString CtrlNodePath(CtrlNodeRef ref) {
    if (!CtrlNodeValid(ref)) return {};
    const CtrlOutline& items = live().items;
    QStringList parts;
    for (int i = ref.index; i >= 0; i = items[static_cast<std::size_t>(i)].parent)
        parts.prepend(items[static_cast<std::size_t>(i)].text);
    return parts.join(QLatin1Char('\\'));
}

// The widget is asked first because the user can open and close branches there; the stored flag
// serves when there is no view.
bool CtrlNodeIsExpanded(CtrlNodeRef ref) {
    if (!CtrlNodeValid(ref)) return false;
    if (QTreeWidgetItem* item = widgetItem(ref)) return item->isExpanded();
    return live().expanded[static_cast<std::size_t>(ref.index)];
}

// The flag is stored even without a view, so a view attached later opens the same branches.
void SetCtrlNodeExpanded(CtrlNodeRef ref, bool expanded) {
    if (!CtrlNodeValid(ref)) return;
    live().expanded[static_cast<std::size_t>(ref.index)] = expanded;
    if (QTreeWidgetItem* item = widgetItem(ref)) item->setExpanded(expanded);
}

void ExpandCtrlNode(int row, int cell, CellOwner owner) {
    SetCtrlNodeExpanded(ResolveCtrlNode(row, cell, owner), true);
}

// Shows the current tree in the new view without rebuilding it, so references stay valid. A null
// view detaches: render then just drops the widget pointers.
void AttachCtrlTreeView(QTreeWidget* view) {
    live().view = view;
    render();
}

QTreeWidget* CtrlTreeView() {
    return live().view;
}

QTreeWidgetItem* CtrlTreeWidgetItem(CtrlNodeRef ref) {
    return widgetItem(ref);
}

// The index kept in the item is not enough by itself. The item also has to be the very one stored
// at that index, which turns away items of another tree widget.
CtrlNodeRef CtrlTreeRefOf(const QTreeWidgetItem* item) {
    LiveTree& t = live();
    if (!item || !t.view) return {};
    bool ok = false;
    const int index = item->data(0, IndexRole).toInt(&ok);
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= t.widgetItems.size() ||
        t.widgetItems[static_cast<std::size_t>(index)] != item)
        return {};
    return {t.generation, index};
}

// The generation has to rise before the cells are filled, since their new references carry it. The
// previous expand flags are lost here unless SaveCtrlTreeExpandState ran first.
void BuildCtrlTree() {
    LiveTree& t = live();
    t.items = BuildCtrlOutline(CtrlSettings, LinkState::LAShown, QString::fromLatin1(Lang::ModelSeries));
    ++t.generation;
    t.expanded.assign(t.items.size(), false);
    if (!t.items.empty()) t.expanded[0] = true;
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const OutlineItem& o = t.items[i];
        if (!inTable(o.row, o.cell)) continue;
        // Only the owner concerned is overwritten, so a shared cell can hold two current
        // references, or one current and one stale.
        CtrlNodeCell& c = CtrlNodes[static_cast<std::size_t>(o.row)][static_cast<std::size_t>(o.cell)];
        (o.second ? c.second : c.first) = {t.generation, static_cast<int>(i)};
    }
    CtrlRootNode = {t.generation, 0};
    render();
}

// An item that is not in the current tree keeps the flag saved last. The alternation branches
// (6,19) and (6,20) thus remember their state while another trigger method is active.
void SaveCtrlTreeExpandState() {
    for (std::size_t e = 0; e < ExpandStateCells.size(); ++e) {
        const auto [row, cell] = ExpandStateCells[e];
        const CtrlNodeRef ref = row < 0 ? CtrlRootNode : ResolveCtrlNode(row, cell, CellOwner::First);
        if (CtrlNodeValid(ref)) CtrlNodeExpanded[e] = CtrlNodeIsExpanded(ref);
    }
}

// Entries without a current item are skipped. The flags start as false, so a restore with no save
// before it also closes the root that BuildCtrlTree opened.
void RestoreCtrlTreeExpandState() {
    for (std::size_t e = 0; e < ExpandStateCells.size(); ++e) {
        const auto [row, cell] = ExpandStateCells[e];
        const CtrlNodeRef ref = row < 0 ? CtrlRootNode : ResolveCtrlNode(row, cell, CellOwner::First);
        SetCtrlNodeExpanded(ref, CtrlNodeExpanded[e]);
    }
}

void SetCtrlNodeText(int row, int cell, const QString& text) {
    SetCtrlNodeText(row, cell, text, CellOwner::ByLabel);
}

// Passes the text on so that its label can choose the owner of a shared cell. The settings record
// is not touched: unless the caller updates it too, the next BuildCtrlTree brings the old value
// back.
void SetCtrlNodeText(int row, int cell, const QString& text, CellOwner owner) {
    const CtrlNodeRef ref = ResolveCtrlNode(row, cell, owner, &text);
    if (!CtrlNodeValid(ref)) return;
    live().items[static_cast<std::size_t>(ref.index)].text = text;
    if (QTreeWidgetItem* item = widgetItem(ref)) item->setText(0, text);
}

// Reads the stored text, so it works without a view.
QString CtrlNodeText(int row, int cell, CellOwner owner) {
    const CtrlNodeRef ref = ResolveCtrlNode(row, cell, owner);
    return CtrlNodeValid(ref) ? live().items[static_cast<std::size_t>(ref.index)].text : QString();
}

bool CtrlNodeAlive(int row, int cell, CellOwner owner) {
    return CtrlNodeValid(ResolveCtrlNode(row, cell, owner));
}

// Does nothing without a live view, as the selection exists only in the widget and is not kept in
// the stored tree.
void SelectCtrlNode(int row, int cell, CellOwner owner) {
    if (QTreeWidgetItem* item = widgetItem(ResolveCtrlNode(row, cell, owner))) {
        // Only the user's clicks set CtrlSelectedPath; a selection made here reports none.
        const QSignalBlocker block(item->treeWidget());
        item->treeWidget()->setCurrentItem(item);
        item->setSelected(true);
    }
}

} // namespace CtrlState
