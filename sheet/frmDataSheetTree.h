#pragma once
// The Data Browser pane the main window docks under "DataSheet": the tree of the open sheet (root,
// sheet node, one node per document) and its pop-up menu. The work is done by the sheet commands
// (SheetCommands.h) and the document operations (Documents.h); this class wires them to the tree.
// Child objects carry their control names (DataSheetTree, pop_mnu1, mnuNewDataSheet ...) so the
// text tables reach them.
#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class frmDataSheetTree : public QWidget {
    Q_OBJECT
public:
    // Loads the pane: the first load of the run starts a new sheet, a later one shows the sheet the
    // records hold (nodes only).
    explicit frmDataSheetTree(QWidget* parent = nullptr);
    ~frmDataSheetTree() override;

    QTreeWidget* DataSheetTree = nullptr;
    QMenu* pop_mnu1 = nullptr;
    QAction* mnuNewDataSheet = nullptr;
    QAction* mnuOpenDataSheet = nullptr;
    QAction* mnuPopBar0 = nullptr;
    QAction* mnuSaveDataSheet = nullptr;
    QAction* mnuSaveDataSheetAs = nullptr;
    QAction* mnuPopBar1 = nullptr;
    QMenu* mnuAddNew = nullptr;
    QAction* mnuAddNewWaveform = nullptr;
    QAction* mnuAddNewMeasure = nullptr;
    QAction* mnuAddNewData = nullptr;
    QAction* mnuAddNewPlayBack = nullptr;
    QAction* mnuAddNewMemoryWave = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuPopBar3 = nullptr;
    QAction* mnuRemove = nullptr;
    QAction* mnuPopBar4 = nullptr;
    QAction* mnuSorted = nullptr;

    // The selected node, or null.
    QTreeWidgetItem* selectedNode() const;
    // Shows the window of the selected document, opening it again when it was closed.
    void SetActiveForm();
    // A finished in-place edit of item's label: returns the text the node keeps, or nothing when the
    // old text stays (a blank name). The root keeps its own text and says so.
    std::optional<QString> ChangeFormName(QTreeWidgetItem* item, const QString& newString);
    // Sets the pop-up's items for the selected node; ShowTreePopup then shows it at the pointer.
    void preparePopup();
    void ShowTreePopup(const QPoint& globalPos);
    // The tree's handlers: a finished label edit (item may be null), a double click, a button press.
    void DataSheetTree_AfterLabelEdit(QTreeWidgetItem* item, const QString& newString);
    void DataSheetTree_DblClick();
    void DataSheetTree_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void mnuAddNewWaveform_Click();
    void mnuAddNewMeasure_Click();
    void mnuAddNewData_Click();
    void mnuAddNewPlayBack_Click();
    void mnuAddNewMemoryWave_Click();
    void mnuRename_Click();
    void mnuRemove_Click();
    void mnuSorted_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    int twips(int t) const;
};
