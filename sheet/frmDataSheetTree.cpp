/*
 * Shows the open sheet as a tree and turns clicks, keys, label edits and menu choices into calls
 * on the sheet commands and the document operations. The pane keeps no sheet data of its own: it
 * reads SheetState and asks Documents which document a node belongs to. An edited label goes from
 * the delegate through a zero timer to DataSheetTree_AfterLabelEdit, where ChangeFormName decides
 * which text stays. The global tree pointers belong to the pane that loaded last, so loading and
 * destruction both detach the nodes before the tree loses them.
 */
#include "sheet/frmDataSheetTree.h"

#include "core/Twips.h"

#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/Documents.h"
#include "sheet/SheetCommands.h"
#include "sheet/SheetState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A name goes into a line of the sheet file, so line breaks and other control characters are
// taken out of it.
QString withoutControls(const QString& text) {
    // The characters are dropped, not replaced by a space, so "A", tab, "B" becomes "AB". Halves
    // of surrogate pairs have a category of their own and pass, so characters beyond 16 bits stay
    // whole.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control) out += c;
    return out;
}

// In-place edits reach the pane after the editor has closed: a message box shown while the
// editor is still open would take its focus and commit the edit a second time.
class NodeNameDelegate : public QStyledItemDelegate {
public:
    NodeNameDelegate(frmDataSheetTree* pane) : QStyledItemDelegate(pane), m_pane(pane) {}

    // Writes nothing to the model, unlike the base class: the node shows its old text until
    // DataSheetTree_AfterLabelEdit accepts the new one.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return;
        const QString text = edit->text();
        // The text is copied and the index made persistent because the editor may be gone, and the
        // node moved or deleted, by the time the timer fires.
        const QPersistentModelIndex at(index);
        QPointer<frmDataSheetTree> pane = m_pane;
        // With the pane as its context the call is dropped if the pane is destroyed first.
        QTimer::singleShot(0, m_pane, [pane, at, text] {
            if (pane && at.isValid())
                pane->DataSheetTree_AfterLabelEdit(pane->DataSheetTree->itemFromIndex(at), text);
        });
    }

private:
    frmDataSheetTree* m_pane;
};

// Qt takes a single ampersand in a menu text as the mark of a shortcut letter, so "A&B" has to go
// in as "A&&B".
QString menuText(QString name) {
    // The name shows as written, an ampersand included.
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

frmDataSheetTree::frmDataSheetTree(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDataSheetTree"));
    setWindowTitle(QStringLiteral("Data Sheet"));
    setMinimumWidth(120);

    DataSheetTree = new QTreeWidget(this);
    DataSheetTree->setObjectName(QStringLiteral("DataSheetTree"));
    DataSheetTree->setHeaderHidden(true);
    DataSheetTree->setColumnCount(1);
    DataSheetTree->setSelectionMode(QAbstractItemView::SingleSelection);
    DataSheetTree->setIconSize(QSize(16, 16));
    DataSheetTree->setRootIsDecorated(true);
    // Labels are edited by clicking a selected node (or F2); the selection stays marked while the
    // tree has no focus.
    DataSheetTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The tree does not take ownership of its delegate; the pane does, as the parent given in the
    // delegate's constructor.
    DataSheetTree->setItemDelegate(new NodeNameDelegate(this));
    QPalette pal = DataSheetTree->palette();
    // The inactive colours are overwritten with the active ones, which is what keeps the selection
    // marked.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    DataSheetTree->setPalette(pal);
    DataSheetTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the tree's key presses before the tree does.
    DataSheetTree->installEventFilter(this);
    // The pop-up request follows the press of the right button, after the tree has handled it.
    connect(DataSheetTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        DataSheetTree_MouseDown(Qt::RightButton, DataSheetTree->viewport()->mapToGlobal(at));
    });
    connect(DataSheetTree, &QTreeWidget::itemDoubleClicked, this, &frmDataSheetTree::DataSheetTree_DblClick);

    pop_mnu1 = new QMenu(this);
    pop_mnu1->setObjectName(QStringLiteral("pop_mnu1"));
    // The handler is a template parameter, so lambdas and member functions both fit. The pane is
    // parent and receiver of every action, which ends the connections with it.
    const auto item = [this](QMenu* menu, const char* name, const char* text, auto handler) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The separators are kept as named actions because preparePopup hides two of them together
    // with the entries for a node.
    const auto bar = [this](const char* name) {
        QAction* a = pop_mnu1->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuNewDataSheet = item(pop_mnu1, "mnuNewDataSheet", "&New Data Sheet", [] { mnuNewDataSheet_Click(); });
    mnuOpenDataSheet =
        item(pop_mnu1, "mnuOpenDataSheet", "&Open Data Sheet", [] { mnuOpenDataSheet_Click(); });
    mnuPopBar0 = bar("mnuPopBar0");
    mnuSaveDataSheet =
        item(pop_mnu1, "mnuSaveDataSheet", "&Save Data Sheet", [] { mnuSaveDataSheet_Click(); });
    mnuSaveDataSheetAs =
        item(pop_mnu1, "mnuSaveDataSheetAs", "Sa&ve Data Sheet As", [] { mnuSaveDataSheetAs_Click(); });
    mnuPopBar1 = bar("mnuPopBar1");
    mnuAddNew = new QMenu(QStringLiteral("&Add New"), pop_mnu1);
    mnuAddNew->setObjectName(QStringLiteral("mnuAddNew"));
    // The submenu and its action in the parent menu are separate objects; both get the name, so a
    // search for either type finds it.
    mnuAddNew->menuAction()->setObjectName(QStringLiteral("mnuAddNew"));
    pop_mnu1->addMenu(mnuAddNew);
    mnuAddNewWaveform =
        item(mnuAddNew, "mnuAddNewWaveform", "&Waveform", &frmDataSheetTree::mnuAddNewWaveform_Click);
    mnuAddNewMeasure =
        item(mnuAddNew, "mnuAddNewMeasure", "&Measure", &frmDataSheetTree::mnuAddNewMeasure_Click);
    mnuAddNewData = item(mnuAddNew, "mnuAddNewData", "&Data", &frmDataSheetTree::mnuAddNewData_Click);
    mnuAddNewPlayBack =
        item(mnuAddNew, "mnuAddNewPlayBack", "&Record", &frmDataSheetTree::mnuAddNewPlayBack_Click);
    mnuAddNewMemoryWave = item(mnuAddNew, "mnuAddNewMemoryWave", "M&emory waveform",
                               &frmDataSheetTree::mnuAddNewMemoryWave_Click);
    mnuRename = item(pop_mnu1, "mnuRename", "Re&name", [this] { mnuRename_Click(); });
    mnuPopBar3 = bar("mnuPopBar3");
    mnuRemove = item(pop_mnu1, "mnuRemove", "&Remove", [this] { mnuRemove_Click(); });
    mnuPopBar4 = bar("mnuPopBar4");
    mnuSorted = item(pop_mnu1, "mnuSorted", "So&rted", [this] { mnuSorted_Click(); });
    mnuSorted->setCheckable(true);
    mnuSorted->setChecked(true);

    // Has to come last: it fills the tree and may run the New command, so the tree and the menu
    // must exist by then.
    Form_Load();
}

frmDataSheetTree::~frmDataSheetTree() {
    // A pane loaded later has put its own tree in the globals; in that case they are no longer
    // this pane's to clear.
    if (SheetState::DataSheetTreeObj != DataSheetTree) return;
    // The records must not keep references to nodes that go with this tree.
    Documents::removeSheetNode();
    // The tree widget still exists here, since child widgets are deleted only after this body has
    // run. DataSheetTreeReady stays set, so the next pane rebuilds its nodes from the records.
    SheetState::DataSheetTreeObj = nullptr;
    SheetState::RootNode = nullptr;
}

int frmDataSheetTree::twips(int t) const {
    return TwipsToPixels(t);
}

// Takes over the global tree pointers for this pane, then either starts the first sheet or shows
// the one already in memory.
void frmDataSheetTree::Form_Load() {
    // Nothing may point into the tree while it is emptied.
    Documents::removeSheetNode();
    SheetState::RootNode = nullptr;
    SheetState::DataSheetTreeObj = DataSheetTree;
    DataSheetTree->clear();
    // Made without a parent, so it belongs to no tree until addTopLevelItem hands it over on the
    // next line.
    SheetState::RootNode = Documents::makeNode(nullptr, Lang::DisplayText[144], 1);
    DataSheetTree->addTopLevelItem(SheetState::RootNode);
    // The flag outlives the pane: only the first load starts a new sheet, and later panes leave
    // the documents alone.
    if (!SheetState::DataSheetTreeReady) {
        SheetState::DataSheetTreeReady = true;
        SheetState::SheetNode = Documents::makeNode(SheetState::RootNode, SheetState::DataSheetName, 2);
        mnuNewDataSheet_Click();
    } else {
        RebuildDataSheetNodes();
        SheetState::RootNode->setExpanded(true);
        if (SheetState::SheetNode) SheetState::SheetNode->setExpanded(true);
        CheckDataSheetOpen();
    }
}

void frmDataSheetTree::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Leaves a margin at the left and the top and lets the tree reach the right and bottom edges. A
// pane smaller than the margins would give a negative size, hence the lower limit of zero.
void frmDataSheetTree::Form_Resize() {
    const int left = twips(10), top = twips(100);
    DataSheetTree->setGeometry(left, top, std::max(0, width() - left), std::max(0, height() - top));
}

// Single selection is set in the constructor, so the first entry is also the last.
QTreeWidgetItem* frmDataSheetTree::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = DataSheetTree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Does nothing when the selection belongs to no document, as with the root or the sheet node.
void frmDataSheetTree::SetActiveForm() {
    if (const auto doc = Documents::documentOfNode(selectedNode()))
        Documents::showWindow(doc->kind, doc->index);
}

// The root is tested first, then blank names, then the sheet node, then documents. Only the last
// two store a name and mark the sheet as modified.
std::optional<QString> frmDataSheetTree::ChangeFormName(QTreeWidgetItem* item, const QString& newString) {
    if (!item) return std::nullopt;
    if (item == SheetState::RootNode) {
        MsgBox(Lang::MessageText[10], Prompt::Ok, Prompt::Exclamation);
        // Returning the root's own caption makes the caller write it back over what was typed.
        return Lang::DisplayText[144];
    }
    // Control characters go before the blank test, so a name of tabs alone counts as blank.
    // Trimming serves the test only: outer spaces of an accepted name are kept.
    const QString name = withoutControls(newString);
    if (name.trimmed().isEmpty()) {
        QApplication::beep();
        return std::nullopt;
    }
    if (item == SheetState::SheetNode) {
        SheetState::DataSheetName = name;
        SheetState::DataSheetModified = true;
        return name;
    }
    const auto doc = Documents::documentOfNode(item);
    if (!doc) return std::nullopt;
    Documents::setName(doc->kind, doc->index, name);
    Documents::showWindow(doc->kind, doc->index);
    SheetState::DataSheetModified = true;
    return name;
}

// Must run before each showing, because the selection, the sheet and a running job may have
// changed since the last one.
void frmDataSheetTree::preparePopup() {
    const bool sheetOpen = CheckDataSheetOpen();
    const bool busy = Documents::busy();
    for (QAction* a : {mnuSaveDataSheet, mnuSaveDataSheetAs, mnuAddNew->menuAction(), mnuSorted})
        a->setEnabled(sheetOpen);
    // What would move or drop documents waits for a running job.
    mnuNewDataSheet->setEnabled(!busy);
    mnuOpenDataSheet->setEnabled(!busy);
    mnuRemove->setEnabled(!busy);
    const QList<QAction*> nodeItems{mnuRemove, mnuRename, mnuPopBar3, mnuPopBar4};
    // Stays empty when no sheet is open or the selection is neither the sheet node nor a document;
    // the entries for a node are then hidden.
    std::optional<QString> name;
    if (sheetOpen) {
        QTreeWidgetItem* selected = selectedNode();
        // The null test matters: with nothing selected and no sheet node, two null pointers would
        // compare equal.
        if (selected && selected == SheetState::SheetNode)
            name = SheetState::DataSheetName;
        else if (const auto doc = Documents::documentOfNode(selected))
            name = Documents::name(doc->kind, doc->index);
        mnuSorted->setChecked(Documents::sheetSorted());
    }
    for (QAction* a : nodeItems)
        a->setVisible(name.has_value());
    // The old captions may stay as they are, since both entries are hidden now.
    if (!name) return;
    // A document named "A&B" gives "&Remove(A&&B)" in English, which shows as Remove(A&B). With
    // any other language setting the captions are left unchanged.
    if (Lang::UILanguage == Lang::Chinese) {
        mnuRemove->setText(QStringLiteral("移除(") + menuText(*name) + QLatin1Char(')'));
        mnuRename->setText(QStringLiteral("重命名(") + menuText(*name) + QLatin1Char(')'));
    } else if (Lang::UILanguage == Lang::English) {
        mnuRemove->setText(QStringLiteral("&Remove(") + menuText(*name) + QLatin1Char(')'));
        mnuRename->setText(QStringLiteral("Re&name(") + menuText(*name) + QLatin1Char(')'));
    }
}

// A null item is harmless, because ChangeFormName returns nothing for it and the item is not
// touched. The label is set before keepSheetOrder, so the new text is in place by then.
void frmDataSheetTree::DataSheetTree_AfterLabelEdit(QTreeWidgetItem* item, const QString& newString) {
    if (const auto kept = ChangeFormName(item, newString)) {
        item->setText(0, *kept);
        Documents::keepSheetOrder();
    }
}

void frmDataSheetTree::DataSheetTree_DblClick() {
    SetActiveForm();
}

void frmDataSheetTree::DataSheetTree_MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    if (button == Qt::RightButton) ShowTreePopup(globalPos);
}

void frmDataSheetTree::mnuAddNewWaveform_Click() {
    NewWaveDocument();
}

void frmDataSheetTree::mnuAddNewMeasure_Click() {
    NewMeasureDocument();
}

void frmDataSheetTree::mnuAddNewData_Click() {
    NewDataDocument();
}

void frmDataSheetTree::mnuAddNewPlayBack_Click() {
    NewRecordDocument();
}

void frmDataSheetTree::mnuAddNewMemoryWave_Click() {
    NewMemoryWaveDocument();
}

// popup returns at once; the chosen entry runs later through its triggered signal.
void frmDataSheetTree::ShowTreePopup(const QPoint& globalPos) {
    preparePopup();
    pop_mnu1->popup(globalPos);
}

// Opens the same in-place editor as a click or F2, so the new name takes the same way through
// NodeNameDelegate.
void frmDataSheetTree::mnuRename_Click() {
    if (QTreeWidgetItem* selected = selectedNode()) DataSheetTree->editItem(selected, 0);
}

void frmDataSheetTree::mnuRemove_Click() {
    QTreeWidgetItem* selected = selectedNode();
    // CloseDataSheet takes the sheet node away itself, so the node must not be deleted here as
    // well.
    if (selected && selected == SheetState::SheetNode) {
        CloseDataSheet();
        return;
    }
    // Deleting a tree item also takes it out of its parent, so no further call is needed.
    if (const auto doc = Documents::documentOfNode(selected)) {
        // The node goes only with its document; a refused removal keeps both.
        if (RemoveDocument(doc->kind, doc->index)) delete selected;
        return;
    }
    CheckDataSheetOpen();
}

void frmDataSheetTree::mnuSorted_Click() {
    // The setting lives in Documents. Qt has already flipped the check mark by the time this runs,
    // so the mark is set again from the stored value.
    Documents::setSheetSorted(!Documents::sheetSorted());
    mnuSorted->setChecked(Documents::sheetSorted());
}

// Return and Enter act like a double click. Returning true ends the event there, so the tree does
// not handle the key too.
bool frmDataSheetTree::eventFilter(QObject* watched, QEvent* event) {
    // While a label is edited the keys go to the editor, not to the tree.
    if (watched == DataSheetTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SetActiveForm();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
