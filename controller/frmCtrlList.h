#pragma once
// The Controller pane the main window docks under "Controller": the settings tree, the Upload and
// Download buttons and the tree's pop-up menu. Its logic lives in CtrlActions, CtrlCommands and
// CtrlTree; this class only wires it to the screen. Child objects are named after their controls
// (CtrlTreeView, cmdUpload, cmdDownload, mnuNewCtrl ...) so the text tables reach them.
#include <QWidget>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmCtrlList : public QWidget {
    Q_OBJECT
public:
    // Loads the pane: the first load of the run makes New, a later one rebuilds from CtrlSettings.
    explicit frmCtrlList(QWidget* parent = nullptr);
    ~frmCtrlList() override;
    // The pane of this run while it exists, else nullptr.
    static frmCtrlList* instance();

    QTreeWidget* CtrlTreeView = nullptr;
    QToolButton* cmdUpload = nullptr;
    QToolButton* cmdDownload = nullptr;
    QMenu* popmenu1 = nullptr;
    QAction* mnuNewCtrl = nullptr;
    QAction* mnuOpenCtrl = nullptr;
    QAction* mnuSaveCtrl = nullptr;
    QAction* mnuSaveAsCtrl = nullptr;
    QAction* mnuConnect = nullptr;
    QAction* mnuDisconnect = nullptr;
    QAction* mnuUpload = nullptr;
    QAction* mnuDownLoad = nullptr;
    QAction* mnuExpand = nullptr;

    // Pixels for a length in twips on this pane's screen.
    int twips(int t) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void CtrlTreeView_NodeClick(QTreeWidgetItem* item);
    void showButtonPointer(QToolButton* button);
};
