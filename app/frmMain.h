#pragma once
// The main window: the one multiple-document frame with its menus, toolbar, status bar, connection
// lights, the two docked panes, the serial-port control and the program-wide timers. Its load is
// the one place that wires the subsystems together.
#include "app/CommStatus.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class RecentFileList;
class QCloseEvent;
class QDialog;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Load, close question and unload.
    void MDIForm_Load();
    // Returns true when the window must stay open.
    bool MDIForm_QueryUnload();
    void MDIForm_Unload();
    // A signal to end the program (SIGTERM, SIGHUP, SIGINT): the shut-down without questions, then
    // the program exits with status 0. A job, a connect, a Controller item or a window's loop that
    // holds the link ends first; a continuous refresh is stopped for it.
    void QuitOnSignal();
    // The session manager's commit request at a logout; false cancels the logout.
    bool commitSessionData(bool allowsInteraction);
    void TimerInit_Timer();
    void MDIForm_Resize();

    void LoadSoftwareSetting();
    void SaveSoftwareSetting();
    void OpenVisaRM();
    void ShowControllerPane();
    void HideControllerPane();
    void ShowDataSheetPane();
    void HideDataSheetPane();
    bool paneShown(const QString& key) const;

    // The recent-file submenus from the settings store.
    void RefreshRecentSheetMenu();
    void RefreshRecentCtrlMenu();

    // Menu handlers.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSaveDataSheet_Click();
    void mnuFileSaveCtrlFile_Click();
    void mnuFileSaveAll_Click();
    void mnuFilePageSetup_Click();
    void mnuFileRecentCtrl_Click(int index);
    void mnuFileRecentSheet_Click(int index);
    void mnuFileExit_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuViewController_Click();
    void mnuViewDataBrowser_Click();
    void mnuToolsConnect_Click();
    void mnuToolsDisconnect_Click();
    void mnuToolsOptions_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    void mnuLanguageChinese_Click();
    void mnuLanguageEnglish_Click();
    // The toolbar: a click runs the action of the button's key.
    void tbToolBar_ButtonClick(const QString& key);
    // The serial-port control's one event.
    void MSComm1_OnComm(int code);
    void CommTimer_Timer();

    // Dialogs run through here, so tests can answer them; by default each is shown modal.
    std::function<void(QDialog&)> runDialog;
    // Ends the program after a signal's shut-down; by default every event loop ends with status 0.
    std::function<void()> exitProgram;

    // Controls.
    QMdiArea* mdiArea = nullptr;
    QMenu *mnuFile = nullptr, *mnuView = nullptr, *mnuTools = nullptr, *mnuWindow = nullptr,
          *mnuHelp = nullptr, *mnuRecentCtrlRoot = nullptr, *mnuRecentSheetRoot = nullptr,
          *mnuHelpLanguage = nullptr;
    QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileSaveDataSheet = nullptr,
            *mnuFileSaveCtrlFile = nullptr, *mnuFileSaveAll = nullptr, *mnuFilePageSetup = nullptr,
            *mnuFileExit = nullptr;
    std::array<QAction*, 4> mnuFileRecentCtrl{};
    std::array<QAction*, 4> mnuFileRecentSheet{};
    QAction *mnuViewToolbar = nullptr, *mnuViewStatusBar = nullptr, *mnuViewController = nullptr,
            *mnuViewDataBrowser = nullptr;
    QAction *mnuToolsConnect = nullptr, *mnuToolsDisconnect = nullptr, *mnuToolsOptions = nullptr;
    QAction *mnuWindowCascade = nullptr, *mnuWindowTileHorizontal = nullptr, *mnuWindowTileVertical = nullptr,
            *mnuWindowArrangeIcons = nullptr;
    QAction *mnuHelpContents = nullptr, *mnuHelpAbout = nullptr, *mnuLanguageChinese = nullptr,
            *mnuLanguageEnglish = nullptr;
    QToolBar* tbToolBar = nullptr;
    QLabel *picLED_ON = nullptr, *picLED_OFF = nullptr;
    QLabel* sbrStatusPanel = nullptr; // panel 1, key "Status"
    QLabel *sbrDatePanel = nullptr, *sbrTimePanel = nullptr;
    QDockWidget *dockDataSheet = nullptr, *dockController = nullptr;
    QTimer *CommTimer = nullptr, *TimerInit = nullptr, *clockTimer = nullptr;
    StatusClockTexts clockTexts; // what the date and time panels show

    // The two pane windows, created on first use.
    QWidget* dataSheetPane();
    QWidget* ctrlPane();
    // The toolbar button of a key, or null.
    QAction* toolButton(const QString& key) const;

    // No framework pop-up on the toolbar: it is shown and hidden only through View Toolbar, whose
    // check mark would otherwise be left behind.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    // The Data Browser's commands behind the menus, the toolbar and the start-up reopen.
    void wireDataBrowser();
    // The logout and a quit from elsewhere run the shut-down too.
    void wireSessionEnd();
    // The close questions and the unload, once; false while the program must stay open.
    bool shutDown();
    // The close questions alone; false while the program must stay open.
    bool askToClose();
    // The unload and the exit with status 0, once nothing holds the link or the records.
    void endAfterSignal();
    void switchLanguage(int target);
    void showRecentList(QMenu* root, std::array<QAction*, 4>& items, const RecentFileList& list);
    void openCtrlFile(const QString& path);
    void fillWindowMenu();
    void arrangeIcons();
    void tile(Qt::Orientation o);
    std::optional<double> screenTwipsPerPixel() const;

    struct Wiring;
    std::unique_ptr<Wiring> wiring;
    QWidget* dataSheetPaneWidget = nullptr;
    QWidget* ctrlPaneWidget = nullptr;
    QList<QAction*> windowListActions;
    bool unloaded = false;
    bool askingToClose = false;
    bool signalQuitPending = false;
    // The questions were answered at the session's commit request; its end does not ask again.
    bool sessionAnswered = false;
};
