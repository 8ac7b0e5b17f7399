#include "sheet/Documents.h"

#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/NodePictures.h"
#include "sheet/SheetState.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int ImageRole = Qt::UserRole;
constexpr int SortedRole = Qt::UserRole + 1;

// The kinds in the order of the sheet file, which the rebuild and the closing follow.
constexpr std::array<DocKind, DocKindCount> FileOrder{DocKind::Wave, DocKind::Measure, DocKind::Data,
                                                      DocKind::Record, DocKind::MemWave};
// The order in which a selected node is looked up among the documents.
constexpr std::array<DocKind, DocKindCount> NodeOrder{DocKind::Data, DocKind::Wave, DocKind::Measure,
                                                      DocKind::Record, DocKind::MemWave};

// Nodes of a sorted sheet are in alphabetical order of their texts, letter case aside.
class NodeItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = text(0).compare(other.text(0), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text(0) < other.text(0);
    }
};

// Calls f with the record slots and the count of a kind.
template <typename F> decltype(auto) visitKind(DocKind k, F&& f) {
    namespace S = SheetState;
    switch (k) {
    case DocKind::Wave:
        return f(S::WaveDoc, S::WaveCount);
    case DocKind::Measure:
        return f(S::MeasureDoc, S::MeasureCount);
    case DocKind::Data:
        return f(S::DataDoc, S::DataCount);
    case DocKind::Record:
        return f(S::RecordDoc, S::RecordCount);
    case DocKind::MemWave:
        break;
    }
    return f(S::MemWaveDoc, S::MemWaveCount);
}

QTreeWidgetItem*& nodeField(::WaveDoc& d) {
    return d.Node;
}
QTreeWidgetItem*& nodeField(::MeasureDoc& d) {
    return d.Node;
}
QTreeWidgetItem*& nodeField(::DataDoc& d) {
    return d.Node;
}
QTreeWidgetItem*& nodeField(::RecordDoc& d) {
    return d.TreeNode;
}
QTreeWidgetItem*& nodeField(::MemWaveDoc& d) {
    return d.Node;
}

// The flag a removal clears in the freed slot.
void clearLoaded(::WaveDoc& d) {
    d.DataLoaded = false;
}
void clearLoaded(::MeasureDoc& d) {
    d.DataLoaded = false;
}
void clearLoaded(::DataDoc& d) {
    d.DataLoaded = false;
}
void clearLoaded(::RecordDoc& d) {
    d.ReplayStarted = false;
}
void clearLoaded(::MemWaveDoc& d) {
    d.DataLoaded = false;
}

template <typename Doc> QString captionOf(const Doc& d) {
    return d.Name;
}
QString withPath(const QString& name, const QString& path) {
    return name + QStringLiteral("  (") + path + QLatin1Char(')');
}
QString captionOf(const ::RecordDoc& d) {
    return d.FilePath.isEmpty() ? d.Name : withPath(d.Name, d.FilePath);
}
QString captionOf(const ::MemWaveDoc& d) {
    return d.DataLoaded ? withPath(d.Name, d.FilePath) : d.Name;
}

// The slots a count may address: the reader keeps counts within the limits, but a count is never
// trusted to index past its array.
template <typename Docs> int usable(const Docs& docs, std::int16_t count) {
    return std::clamp<int>(count, 0, int(docs.size()));
}

// The name of document n: the kind's word in the interface language and the slot number; no name
// for a language other than Chinese and English.
std::optional<QString> newName(DocKind k, int n) {
    static const char* const english[] = {"Wave", "Measure", "Data", "Record", "Memory Wave"};
    static const char* const chinese[] = {"波形", "测量", "数据", "录制文件", "波形文件"};
    const auto i = static_cast<std::size_t>(k);
    if (Lang::UILanguage == Lang::English) return QString::fromUtf8(english[i]) + QString::number(n);
    if (Lang::UILanguage == Lang::Chinese) return QString::fromUtf8(chinese[i]) + QString::number(n);
    return std::nullopt;
}

// Default pass/fail limits of the 18 measurements, in the unit of each value.
struct Limits {
    double lower, upper;
};
// One row per measurement, by its keyword.
constexpr std::array<Limits, MeasureDoc::ItemCount> MeasureLimits{{
    {0.1, 0.2},           // VPP
    {0.1, 0.2},           // VMAX
    {0.1, 0.2},           // VMIN
    {0.1, 0.2},           // VAVERAGE
    {0.1, 0.2},           // VTOP
    {0.1, 0.2},           // VBASE
    {0.1, 0.2},           // VRMS
    {1000000, 2000000},   // FREQUENCY
    {0.000001, 0.000002}, // RISETIME
    {0.000001, 0.000002}, // FALLTIME
    {0.000001, 0.000002}, // PERIOD
    {0.0001, 0.0002},     // PWIDTH
    {0.0001, 0.0002},     // NWIDTH
    {0.05, 0.1},          // OVERSHOOT
    {0.05, 0.1},          // PRESHOOT
    {0.1, 0.2},           // VAMPLITUDE
    {0.4, 0.6},           // PDUTYCYCLE
    {0.4, 0.6},           // NDUTYCYCLE
}};

// What a constructor sets in the record of a new document; every other field keeps what the slot
// held. The window's own controls are set by its kind when it opens the fresh document.
void startDocument(::WaveDoc& d) {
    d.BestFit = d.ColorDisplay = d.GridOn = true;
    d.SpareLong = 1;
    d.SplitScreen = false;
    d.DataLoaded = false;
}
void startDocument(::MeasureDoc& d) {
    d.DataLoaded = false;
    for (std::size_t k = 0; k < d.Items.size(); ++k) {
        d.Items[k].Enabled = false;
        d.Items[k].Lower = MeasureLimits[k].lower;
        d.Items[k].Upper = MeasureLimits[k].upper;
    }
}
void startDocument(::DataDoc& d) {
    d.DataLoaded = false;
}
void startDocument(::RecordDoc& d) {
    d.ReplayInterval = 0.05;
    d.LoopReplay = true;
    d.FileLoaded = false;
    d.ReplayStarted = false;
    d.ColorDisplay = true;
    d.FilePath.clear();
}
void startDocument(::MemWaveDoc& d) {
    d.CH1Present = d.CH2Present = d.LAPresent = false;
    d.SpareFlags[0] = d.SpareFlags[1] = d.SpareFlags[3] = false;
    d.BestFit = false;
    d.ColorDisplay = true;
    d.GridOn = true;
    d.SplitScreen = false;
    d.DataLoaded = false;
    d.FilePath.clear();
}

QTreeWidget* tree() {
    return SheetState::DataSheetTreeObj;
}

bool sheetNodeInTree() {
    QTreeWidget* t = tree();
    return t && SheetState::SheetNode && SheetState::SheetNode->treeWidget() == t;
}

QTreeWidgetItem* addDocumentNode(DocKind k, int index) {
    if (!sheetNodeInTree()) return nullptr;
    QTreeWidgetItem* item =
        Documents::makeNode(SheetState::SheetNode, Documents::name(k, index), Documents::nodeImage(k));
    visitKind(k, [&](auto& docs, std::int16_t&) { nodeField(docs[std::size_t(index)]) = item; });
    Documents::keepSheetOrder();
    return item;
}

bool closeWindow(DocKind k, int index) {
    if (!DocWindows::find(k, index)) return true;
    const DocWindowKind& ops = DocWindows::kind(k);
    return ops.close && ops.close(index);
}

// Opens the window of slot index for the record it holds now and gives it its caption.
QWidget* openWindow(DocKind k, int index, DocOpen why = DocOpen::Reopen) {
    const DocWindowKind& ops = DocWindows::kind(k);
    QWidget* w = DocWindows::find(k, index);
    if (!w && ops.open) w = ops.open(index, why);
    if (w) DocWindows::setCaption(w, Documents::caption(k, index));
    return w;
}

// The window of slot to after the record of from moved there; the window of to is closed by now
// and the one of from still open.
void reopenMoved(DocKind k, int from, int to) {
    const DocWindowKind& ops = DocWindows::kind(k);
    if (ops.retag) ops.retag(from, to);
    openWindow(k, to);
}

template <typename Docs> bool removeFrom(DocKind k, Docs& docs, std::int16_t& count, int index) {
    const int c = usable(docs, count);
    if (index < 0 || index >= c || Documents::busy()) return false;
    // The removed document's window goes first: when it will not close, nothing has changed.
    if (!closeWindow(k, index)) return false;
    SheetState::DataSheetModified = true;
    // Each later document moves down one slot and continues in the window of its new slot; a
    // window that did not show its document stays closed. The window still open in slot i is the
    // one of the document that has just moved to i - 1 (unless its kind moved it along already).
    for (int i = index; i + 1 < c; ++i) {
        if (i > index) closeWindow(k, i);
        docs[std::size_t(i)] = docs[std::size_t(i) + 1];
        if (DocWindows::find(k, i + 1)) reopenMoved(k, i + 1, i);
    }
    if (c - 1 > index) closeWindow(k, c - 1);
    auto& freed = docs[std::size_t(c) - 1];
    clearLoaded(freed);
    // The freed slot's node now belongs to the document below it, or was the removed one's.
    nodeField(freed) = nullptr;
    count = std::int16_t(c - 1);
    return true;
}

template <typename Docs> void newDocument(DocKind k, Docs& docs, std::int16_t& count) {
    const int n = count;
    if (n < 0 || n + 1 > Documents::maxDocuments(k) || n >= int(docs.size())) {
        MsgBox(Lang::MessageText[13], Prompt::Ok, Prompt::Exclamation);
        return;
    }
    // A window still bound to the free slot would show the new document as well as its old one.
    if (!closeWindow(k, n)) return;
    SheetState::DataSheetModified = true;
    auto& d = docs[std::size_t(n)];
    if (const auto name = newName(k, n)) d.Name = *name;
    startDocument(d);
    // Record, count and node first: the window then opens onto a complete document.
    count = std::int16_t(n + 1);
    addDocumentNode(k, n);
    if (const DocWindowKind& ops = DocWindows::kind(k); ops.open)
        if (QWidget* w = ops.open(n, DocOpen::New)) {
            DocWindows::setCaption(w, Documents::caption(k, n));
            DocWindows::activate(w);
        }
}

void newDocument(DocKind k) {
    if (!CheckDataSheetOpen()) {
        MsgBox(Lang::MessageText[14], Prompt::Ok, Prompt::Exclamation);
        return;
    }
    visitKind(k, [&](auto& docs, std::int16_t& count) { newDocument(k, docs, count); });
}

void forgetAllNodes() {
    for (DocKind k : FileOrder)
        visitKind(k, [](auto& docs, std::int16_t&) {
            for (auto& d : docs)
                nodeField(d) = nullptr;
        });
}

} // namespace

bool CheckDataSheetOpen() {
    const bool open = sheetNodeInTree();
    if (SheetState::ShowSheetOpen) SheetState::ShowSheetOpen(open);
    return open;
}

void NewWaveDocument() {
    newDocument(DocKind::Wave);
}
void NewMeasureDocument() {
    newDocument(DocKind::Measure);
}
void NewDataDocument() {
    newDocument(DocKind::Data);
}
void NewRecordDocument() {
    newDocument(DocKind::Record);
}
void NewMemoryWaveDocument() {
    newDocument(DocKind::MemWave);
}

bool RemoveDocument(DocKind k, int index) {
    return visitKind(k, [&](auto& docs, std::int16_t& count) { return removeFrom(k, docs, count, index); });
}
bool RemoveWaveDocument(int index) {
    return RemoveDocument(DocKind::Wave, index);
}
bool RemoveMeasureDocument(int index) {
    return RemoveDocument(DocKind::Measure, index);
}
bool RemoveDataDocument(int index) {
    return RemoveDocument(DocKind::Data, index);
}
bool RemoveRecordDocument(int index) {
    return RemoveDocument(DocKind::Record, index);
}
bool RemoveMemoryWaveDocument(int index) {
    return RemoveDocument(DocKind::MemWave, index);
}

bool CloseAllDocuments() {
    Documents::ClosedWindows closed;
    if (Documents::busy() || !Documents::closeAllWindows(closed)) return false;
    namespace S = SheetState;
    S::WaveCount = S::MeasureCount = S::DataCount = S::RecordCount = S::MemWaveCount = 0;
    return true;
}

void RebuildDataSheetWindows() {
    RebuildDataSheetNodes();
    for (DocKind k : FileOrder) {
        const int c = Documents::count(k);
        for (int i = 0; i < c; ++i)
            openWindow(k, i, DocOpen::Rebuild);
    }
}

void RebuildDataSheetNodes() {
    if (!Documents::replaceSheetNode()) return;
    for (DocKind k : FileOrder) {
        const int c = Documents::count(k);
        for (int i = 0; i < c; ++i)
            addDocumentNode(k, i);
    }
}

namespace Documents {

int count(DocKind k) {
    return visitKind(k, [](auto& docs, std::int16_t& c) { return usable(docs, c); });
}

int maxDocuments(DocKind k) {
    switch (k) {
    case DocKind::Wave:
        return SheetLimits::MaxWaveDocs;
    case DocKind::Measure:
        return SheetLimits::MaxMeasureDocs;
    case DocKind::Data:
        return SheetLimits::MaxDataDocs;
    case DocKind::Record:
        return SheetLimits::MaxRecordDocs;
    case DocKind::MemWave:
        break;
    }
    return SheetLimits::MaxMemWaveDocs;
}

int nodeImage(DocKind k) {
    return 3 + static_cast<int>(k);
}

QString name(DocKind k, int index) {
    return visitKind(k, [&](auto& docs, std::int16_t&) { return docs.at(std::size_t(index)).Name; });
}

void setName(DocKind k, int index, const QString& name) {
    visitKind(k, [&](auto& docs, std::int16_t&) { docs.at(std::size_t(index)).Name = name; });
}

QTreeWidgetItem* node(DocKind k, int index) {
    return visitKind(k, [&](auto& docs, std::int16_t&) { return nodeField(docs.at(std::size_t(index))); });
}

bool windowShown(DocKind k, int index) {
    return visitKind(k, [&](auto& docs, std::int16_t&) { return docs.at(std::size_t(index)).WindowShown; });
}

QString caption(DocKind k, int index) {
    return visitKind(k, [&](auto& docs, std::int16_t&) { return captionOf(docs.at(std::size_t(index))); });
}

std::optional<DocRef> documentOfNode(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    for (DocKind k : NodeOrder) {
        const int c = count(k);
        for (int i = 0; i < c; ++i)
            if (node(k, i) == item) return DocRef{k, i};
    }
    return std::nullopt;
}

bool busy() {
    return (SheetState::TransferRunning && SheetState::TransferRunning()) || DocWindows::anyBusy();
}

QWidget* showWindow(DocKind k, int index) {
    QWidget* w = openWindow(k, index);
    DocWindows::activate(w);
    return w;
}

bool closeAllWindows(ClosedWindows& closed) {
    for (DocKind k : FileOrder) {
        const int c = count(k);
        for (int i = 0; i < c; ++i) {
            if (!DocWindows::find(k, i)) continue;
            if (!closeWindow(k, i)) return false;
            closed[std::size_t(k)].push_back(i);
        }
    }
    return true;
}

void reopenWindows(const ClosedWindows& closed) {
    for (DocKind k : FileOrder)
        for (int i : closed[std::size_t(k)])
            if (i < count(k)) openWindow(k, i);
}

void removeSheetNode() {
    if (sheetNodeInTree()) delete SheetState::SheetNode;
    SheetState::SheetNode = nullptr;
    forgetAllNodes();
}

QTreeWidgetItem* replaceSheetNode() {
    removeSheetNode();
    if (!tree() || !SheetState::RootNode) return nullptr;
    SheetState::SheetNode = makeNode(SheetState::RootNode, SheetState::DataSheetName, 2);
    return SheetState::SheetNode;
}

bool sheetSorted() {
    return sheetNodeInTree() && SheetState::SheetNode->data(0, SortedRole).toBool();
}

void setSheetSorted(bool sorted) {
    if (!sheetNodeInTree()) return;
    SheetState::SheetNode->setData(0, SortedRole, sorted);
    keepSheetOrder();
}

void keepSheetOrder() {
    if (sheetSorted()) SheetState::SheetNode->sortChildren(0, Qt::AscendingOrder);
}

int imageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, ImageRole).toInt() : 0;
}

QTreeWidgetItem* makeNode(QTreeWidgetItem* parent, const QString& text, int image) {
    auto* item = new NodeItem(QStringList{text});
    item->setIcon(0, NodePicture(image));
    item->setData(0, ImageRole, image);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent) parent->addChild(item);
    return item;
}

} // namespace Documents
