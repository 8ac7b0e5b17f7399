#include "app/frmMain.h"

#include "app/AppState.h"
#include "core/SaveQuestion.h"
#include "app/CommStatus.h"
#include "app/Hooks.h"
#include "app/LanguageSwitch.h"
#include "app/ShellTexts.h"
#include "app/SoftwareSettings.h"
#include "app/TextTables.h"
#include "app/TranslateSettings.h"
#include "app/frmAbout.h"
#include "app/frmNewDoc.h"
#include "app/WindowKinds.h"
#include "sheet/DocWindows.h"
#include "windows/common/PictureOutput.h"
#include "windows/common/RefreshFlags.h"
#include "app/frmOptions.h"
#include "controller/CtrlActions.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlEditing.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "panel/PanelState.h"
#include "windows/wave/WaveWindows.h"
#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "controller/frmCtrlList.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/SerialControl.h"
#include "link/TimeoutTicker.h"
#include "sheet/RecentFileList.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"
#include "transfer/SourceLevels.h"
#include "transfer/Transfer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

// The subsystem objects the main window hosts.
struct frmMain::Wiring {
    TimeoutTicker TimeOutTimer;
    SerialControl MSComm1;
};

namespace {

QAction* namedAction(const QString& name, const QString& caption, QObject* parent) {
    auto* a = new QAction(caption, parent);
    a->setObjectName(name);
    return a;
}

QMenu* namedMenu(const QString& name, const QString& caption, QWidget* parent) {
    auto* m = new QMenu(caption, parent);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QPixmap ledPixmap(const QColor& c) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(c.darker(160));
    p.drawEllipse(2, 2, 12, 12);
    return pm;
}

// A plug and socket, joined for Connect and apart for Disconnect.
QIcon plugIcon(bool joined) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int gap = joined ? 0 : 3;
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.drawLine(0, 8, 4 - gap, 8);
    p.drawLine(12 + gap, 8, 16, 8);
    p.setBrush(joined ? QColor(0, 160, 0) : QColor(190, 40, 40));
    p.drawRoundedRect(QRectF(4 - gap, 4, 4, 8), 1, 1);
    p.drawRoundedRect(QRectF(8 + gap, 4, 4, 8), 1, 1);
    return QIcon(pm);
}

// Twips are 1/1440 inch; the screen's logical dpi turns them into pixels.
double pixelsPerTwip(const QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return dpi / 1440.0;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), wiring(std::make_unique<Wiring>()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle());
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    runDialog = [](QDialog& d) { d.exec(); };
    exitProgram = [] { QCoreApplication::exit(0); };

    buildMenus();
    buildToolbar();
    buildStatusBar();

    CommTimer = new QTimer(this);
    CommTimer->setObjectName(QStringLiteral("CommTimer"));
    CommTimer->setInterval(2000);
    connect(CommTimer, &QTimer::timeout, this, &frmMain::CommTimer_Timer);
    TimerInit = new QTimer(this);
    TimerInit->setObjectName(QStringLiteral("TimerInit"));
    TimerInit->setSingleShot(true);
    connect(TimerInit, &QTimer::timeout, this, &frmMain::TimerInit_Timer);
}

frmMain::~frmMain() {
    // The base destructor hides and deletes the child widgets, the docks among them, after this
    // window's own part is gone: no handler of theirs may run on it then.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // Nothing may reach this window or its serial control once it is gone.
    if (AppState::fMainForm == this) {
        AppState::fMainForm = nullptr;
        LinkState::SetLAVisible = nullptr;
        LinkState::MSCommObj = nullptr;
        SheetState::RecentSheets().changed = nullptr;
        SheetState::ShowSheetOpen = nullptr;
        CtrlState::RecentCtrlFiles().changed = nullptr;
    }
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    mnuFile = namedMenu(QStringLiteral("mnuFile"), QStringLiteral("File"), this);
    mnuFileNew = namedAction(QStringLiteral("mnuFileNew"), QStringLiteral("New"), this);
    mnuFileOpen = namedAction(QStringLiteral("mnuFileOpen"), QStringLiteral("Open..."), this);
    mnuFileSaveDataSheet =
        namedAction(QStringLiteral("mnuFileSaveDataSheet"), QStringLiteral("Save Data Sheet"), this);
    mnuFileSaveCtrlFile =
        namedAction(QStringLiteral("mnuFileSaveCtrlFile"), QStringLiteral("Save Controller"), this);
    mnuFileSaveAll = namedAction(QStringLiteral("mnuFileSaveAll"), QStringLiteral("Save All"), this);
    mnuFilePageSetup = namedAction(QStringLiteral("mnuFilePageSetup"), QStringLiteral("Page Setup..."), this);
    mnuFileExit = namedAction(QStringLiteral("mnuFileExit"), QStringLiteral("Exit"), this);
    mnuRecentCtrlRoot =
        namedMenu(QStringLiteral("mnuRecentCtrlRoot"), QStringLiteral("Recent Control File"), this);
    mnuRecentSheetRoot =
        namedMenu(QStringLiteral("mnuRecentSheetRoot"), QStringLiteral("Recent Data Sheet File"), this);
    for (int i = 0; i < 4; ++i) {
        mnuFileRecentCtrl[i] =
            namedAction(ShellTexts::arrayName(QStringLiteral("mnuFileRecentCtrl"), i), {}, this);
        mnuFileRecentSheet[i] =
            namedAction(ShellTexts::arrayName(QStringLiteral("mnuFileRecentSheet"), i), {}, this);
        mnuRecentCtrlRoot->addAction(mnuFileRecentCtrl[i]);
        mnuRecentSheetRoot->addAction(mnuFileRecentSheet[i]);
        connect(mnuFileRecentCtrl[i], &QAction::triggered, this, [this, i] { mnuFileRecentCtrl_Click(i); });
        connect(mnuFileRecentSheet[i], &QAction::triggered, this, [this, i] { mnuFileRecentSheet_Click(i); });
    }
    mnuFile->addAction(mnuFileNew);
    mnuFile->addAction(mnuFileOpen);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileSaveDataSheet);
    mnuFile->addAction(mnuFileSaveCtrlFile);
    mnuFile->addAction(mnuFileSaveAll);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFilePageSetup);
    mnuFile->addSeparator();
    mnuFile->addMenu(mnuRecentCtrlRoot);
    mnuFile->addMenu(mnuRecentSheetRoot);
    // A recent sheet cannot be opened while a job or a window's loop holds the records, a recent
    // control file while a job holds the settings record: greyed.
    connect(mnuFile, &QMenu::aboutToShow, this, [this] {
        const bool sheetWaits = SheetCommandsWait();
        for (QAction* item : mnuFileRecentSheet)
            item->setEnabled(!sheetWaits);
        const bool ctrlWaits = CtrlFileCommandsWait();
        for (QAction* item : mnuFileRecentCtrl)
            item->setEnabled(!ctrlWaits);
    });
    mnuFile->addSeparator();
    mnuFile->addAction(mnuFileExit);
    mnuFileNew->setShortcut(QKeySequence::New);
    mnuFileOpen->setShortcut(QKeySequence::Open);
    connect(mnuFileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
    connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
    connect(mnuFileSaveDataSheet, &QAction::triggered, this, &frmMain::mnuFileSaveDataSheet_Click);
    connect(mnuFileSaveCtrlFile, &QAction::triggered, this, &frmMain::mnuFileSaveCtrlFile_Click);
    connect(mnuFileSaveAll, &QAction::triggered, this, &frmMain::mnuFileSaveAll_Click);
    connect(mnuFilePageSetup, &QAction::triggered, this, &frmMain::mnuFilePageSetup_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmMain::mnuFileExit_Click);

    mnuView = namedMenu(QStringLiteral("mnuView"), QStringLiteral("View"), this);
    mnuViewToolbar = namedAction(QStringLiteral("mnuViewToolbar"), QStringLiteral("Toolbar"), this);
    mnuViewStatusBar = namedAction(QStringLiteral("mnuViewStatusBar"), QStringLiteral("Status Bar"), this);
    mnuViewController =
        namedAction(QStringLiteral("mnuViewController"), QStringLiteral("Show Controller"), this);
    mnuViewDataBrowser =
        namedAction(QStringLiteral("mnuViewDataBrowser"), QStringLiteral("Show Data Browser"), this);
    for (QAction* a : {mnuViewToolbar, mnuViewStatusBar, mnuViewController, mnuViewDataBrowser})
        a->setCheckable(true);
    // The View items invert their own check mark in their handlers.
    mnuViewToolbar->setChecked(true);
    mnuViewStatusBar->setChecked(true);
    mnuView->addAction(mnuViewToolbar);
    mnuView->addAction(mnuViewStatusBar);
    mnuView->addSeparator();
    mnuView->addAction(mnuViewController);
    mnuView->addAction(mnuViewDataBrowser);
    auto restoreCheck = [](QAction* a) { a->setChecked(!a->isChecked()); };
    connect(mnuViewToolbar, &QAction::triggered, this, [=, this] {
        restoreCheck(mnuViewToolbar);
        mnuViewToolbar_Click();
    });
    connect(mnuViewStatusBar, &QAction::triggered, this, [=, this] {
        restoreCheck(mnuViewStatusBar);
        mnuViewStatusBar_Click();
    });
    connect(mnuViewController, &QAction::triggered, this, [=, this] {
        restoreCheck(mnuViewController);
        mnuViewController_Click();
    });
    connect(mnuViewDataBrowser, &QAction::triggered, this, [=, this] {
        restoreCheck(mnuViewDataBrowser);
        mnuViewDataBrowser_Click();
    });

    mnuTools = namedMenu(QStringLiteral("mnuTools"), QStringLiteral("Tools"), this);
    mnuToolsConnect =
        namedAction(QStringLiteral("mnuToolsConnect"), QStringLiteral("Connect to Oscilloscope"), this);
    mnuToolsDisconnect =
        namedAction(QStringLiteral("mnuToolsDisconnect"), QStringLiteral("Disconnect"), this);
    mnuToolsOptions = namedAction(QStringLiteral("mnuToolsOptions"), QStringLiteral("Options..."), this);
    mnuTools->addAction(mnuToolsConnect);
    mnuTools->addAction(mnuToolsDisconnect);
    mnuTools->addSeparator();
    mnuTools->addAction(mnuToolsOptions);
    connect(mnuToolsConnect, &QAction::triggered, this, &frmMain::mnuToolsConnect_Click);
    connect(mnuToolsDisconnect, &QAction::triggered, this, &frmMain::mnuToolsDisconnect_Click);
    connect(mnuToolsOptions, &QAction::triggered, this, &frmMain::mnuToolsOptions_Click);

    mnuWindow = namedMenu(QStringLiteral("mnuWindow"), QStringLiteral("Window"), this);
    mnuWindowCascade = namedAction(QStringLiteral("mnuWindowCascade"), QStringLiteral("Cascade"), this);
    mnuWindowTileHorizontal =
        namedAction(QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("Tile Horizontal"), this);
    mnuWindowTileVertical =
        namedAction(QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Tile Vertical"), this);
    mnuWindowArrangeIcons =
        namedAction(QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("Arrange Icons"), this);
    mnuWindow->addAction(mnuWindowCascade);
    mnuWindow->addAction(mnuWindowTileHorizontal);
    mnuWindow->addAction(mnuWindowTileVertical);
    mnuWindow->addAction(mnuWindowArrangeIcons);
    connect(mnuWindowCascade, &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    connect(mnuWindowTileHorizontal, &QAction::triggered, this, [this] { tile(Qt::Horizontal); });
    connect(mnuWindowTileVertical, &QAction::triggered, this, [this] { tile(Qt::Vertical); });
    connect(mnuWindowArrangeIcons, &QAction::triggered, this, &frmMain::arrangeIcons);
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);

    mnuHelp = namedMenu(QStringLiteral("mnuHelp"), QStringLiteral("Help"), this);
    mnuHelpContents = namedAction(QStringLiteral("mnuHelpContents"), QStringLiteral("Contents"), this);
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpAbout = namedAction(QStringLiteral("mnuHelpAbout"), QStringLiteral("About..."), this);
    mnuHelpLanguage = namedMenu(QStringLiteral("mnuHelpLanguage"), QStringLiteral("Language"), this);
    mnuLanguageChinese = namedAction(QStringLiteral("mnuLanguageChinese"), QStringLiteral("Chinese"), this);
    mnuLanguageEnglish = namedAction(QStringLiteral("mnuLanguageEnglish"), QStringLiteral("English"), this);
    mnuLanguageChinese->setCheckable(true);
    mnuLanguageEnglish->setCheckable(true);
    mnuHelpLanguage->addAction(mnuLanguageChinese);
    mnuHelpLanguage->addAction(mnuLanguageEnglish);
    mnuHelp->addAction(mnuHelpContents);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuHelpAbout);
    mnuHelp->addSeparator();
    mnuHelp->addMenu(mnuHelpLanguage);
    connect(mnuHelpContents, &QAction::triggered, this, &frmMain::mnuHelpContents_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
    connect(mnuLanguageChinese, &QAction::triggered, this, &frmMain::mnuLanguageChinese_Click);
    connect(mnuLanguageEnglish, &QAction::triggered, this, &frmMain::mnuLanguageEnglish_Click);

    for (QMenu* m : {mnuFile, mnuView, mnuTools, mnuWindow, mnuHelp})
        bar->addMenu(m);
}

void frmMain::buildToolbar() {
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, tbToolBar);
    struct Button {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    // Positions 4, 7, 10, 14 and 17 are separators.
    static const Button buttons[] = {
        {"New", "New", QStyle::SP_FileIcon},
        {"Open", "Open", QStyle::SP_DialogOpenButton},
        {"Save", "Save All", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, {}},
        {"Connect", "Connect to Oscilloscope", QStyle::SP_DialogYesButton},
        {"Disconnect", "Disconnect", QStyle::SP_DialogNoButton},
        {nullptr, nullptr, {}},
        {"Controller", "DSO Controller", QStyle::SP_FileDialogListView},
        {"DataBrowser", "Data Browser ", QStyle::SP_FileDialogDetailedView},
        {nullptr, nullptr, {}},
        {"AddNewWaveform", "Add New Waveform ", QStyle::SP_MediaSeekForward},
        {"AddNewMeasure", "Add New Measure ", QStyle::SP_FileDialogInfoView},
        {"AddNewData", "Add New Data ", QStyle::SP_FileDialogContentsView},
        {nullptr, nullptr, {}},
        {"AddNewRecord", "Add New Record ", QStyle::SP_MediaPlay},
        {"AddNewMemoryWaveform", "Add New Memory Waveform ", QStyle::SP_DriveHDIcon},
        {nullptr, nullptr, {}},
        {"Options", "Options", QStyle::SP_FileDialogToParent},
    };
    int position = 0;
    for (const Button& b : buttons) {
        ++position;
        if (!b.key) {
            tbToolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        const QIcon icon = key == QLatin1String("Connect")      ? plugIcon(true)
                           : key == QLatin1String("Disconnect") ? plugIcon(false)
                                                                : style()->standardIcon(b.icon);
        QAction* a = tbToolBar->addAction(icon, QString());
        a->setObjectName(QStringLiteral("tbToolBar_") + key);
        a->setProperty("key", key);
        a->setProperty("position", position);
        a->setToolTip(QString::fromLatin1(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }
    auto* spacer = new QWidget(tbToolBar);
    spacer->setFixedWidth(24);
    tbToolBar->addWidget(spacer);
    picLED_ON = new QLabel(tbToolBar);
    picLED_ON->setObjectName(QStringLiteral("picLED_ON"));
    picLED_ON->setPixmap(ledPixmap(QColor(0, 220, 0)));
    picLED_ON->setToolTip(QStringLiteral("Connection Status-[Connected]"));
    picLED_OFF = new QLabel(tbToolBar);
    picLED_OFF->setObjectName(QStringLiteral("picLED_OFF"));
    picLED_OFF->setPixmap(ledPixmap(QColor(200, 0, 0)));
    picLED_OFF->setToolTip(QStringLiteral("Connection Status-[Disconnected]"));
    // The toolbar decides the visibility of its widgets through their actions.
    LinkState::LEDOnObj = tbToolBar->addWidget(picLED_ON);
    LinkState::LEDOffObj = tbToolBar->addWidget(picLED_OFF);
    LinkState::LEDOnObj->setVisible(false);
    // Moves without a pressed button reach the toolbar only while it tracks the mouse.
    tbToolBar->setMouseTracking(true);
    tbToolBar->installEventFilter(this);
}

QAction* frmMain::toolButton(const QString& key) const {
    return tbToolBar->findChild<QAction*>(QStringLiteral("tbToolBar_") + key);
}

void frmMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbrStatus"));
    sbrStatusPanel = new QLabel(QStringLiteral("Status"), bar);
    sbrStatusPanel->setObjectName(QStringLiteral("sbrStatus_Status"));
    sbrDatePanel = new QLabel(bar);
    sbrDatePanel->setObjectName(QStringLiteral("sbrStatus_Date"));
    sbrTimePanel = new QLabel(bar);
    sbrTimePanel->setObjectName(QStringLiteral("sbrStatus_Time"));
    bar->addWidget(sbrStatusPanel, 1);
    bar->addPermanentWidget(sbrDatePanel);
    bar->addPermanentWidget(sbrTimePanel);
    // The date and time panels follow the clock.
    clockTimer = new QTimer(this);
    auto tick = [this] {
        if (!clockTexts.update(QDateTime::currentMSecsSinceEpoch())) return;
        sbrDatePanel->setText(clockTexts.date());
        sbrTimePanel->setText(clockTexts.time());
    };
    connect(clockTimer, &QTimer::timeout, this, tick);
    tick();
    // The time panel is as wide as its widest text, so a new time repaints the panel alone and
    // does not lay the status bar out again every second.
    QSize widest = sbrTimePanel->sizeHint();
    for (int h = 0; h < 24; ++h) {
        sbrTimePanel->setText(QLocale::system().toString(QTime(h, 48, 48), QLocale::ShortFormat));
        widest = widest.expandedTo(sbrTimePanel->sizeHint());
    }
    sbrTimePanel->setText(clockTexts.time());
    sbrTimePanel->setFixedSize(widest);
    // It fills its own background too, so the status bar under it is not painted again with it.
    sbrTimePanel->setAutoFillBackground(true);
    sbrTimePanel->setAttribute(Qt::WA_OpaquePaintEvent);
    clockTimer->start(1000);
}

QWidget* frmMain::dataSheetPane() {
    // Created on first use, which loads it and starts the first sheet of the run.
    if (!dataSheetPaneWidget) dataSheetPaneWidget = new frmDataSheetTree(this);
    return dataSheetPaneWidget;
}

QWidget* frmMain::ctrlPane() {
    // Created on first use, which loads it and builds its tree.
    if (!ctrlPaneWidget) ctrlPaneWidget = new frmCtrlList(this);
    return ctrlPaneWidget;
}

// ---- Load, close and unload ----

void frmMain::MDIForm_Load() {
    AppState::fMainForm = this;
    setMainWindow(this);
    wireSessionEnd();
    TransferState::TransferBusy = false;
    SheetState::RecentSheets().changed = [this] {
        showRecentList(mnuRecentSheetRoot, mnuFileRecentSheet, SheetState::RecentSheets());
    };
    CtrlState::RecentCtrlFiles().changed = [this] {
        showRecentList(mnuRecentCtrlRoot, mnuFileRecentCtrl, CtrlState::RecentCtrlFiles());
    };
    RefreshRecentSheetMenu();
    RefreshRecentCtrlMenu();
    CommTimer->stop();
    LinkState::Connected = false;

    AppState::ColorCH1 = QColor(255, 255, 0);
    AppState::ColorCH2 = QColor(0, 255, 255);
    AppState::ColorMath = QColor(128, 0, 255);
    AppState::ColorLA = QColor(0, 255, 0);
    AppState::ColorLA2 = QColor(255, 0, 0);
    SheetState::DataSheetModified = false;
    // The logic-analyser parts are always offered.
    LinkState::LAShown = true;

    LinkState::SetMathDisplay = [](const QString& word) { CtrlState::CtrlSettings.MathDisplay = word; };
    LinkState::SetLAVisible = [](bool shown) {
        if (LinkState::LAShown == shown) return;
        LinkState::LAShown = shown;
        CtrlState::BuildCtrlTree();
        PanelState::ShowLAKeys(shown);
        WaveWindows::PlaceLABoxes(shown);
    };
    // The Controller sits below the transfer window and reaches it through these.
    CtrlState::runTransferJob = [](int type, const QString& caption) {
        return TransferState::RunTransferJob(type, caption);
    };
    CtrlState::transferBusy = [] { return TransferState::TransferBusy; };
    // An item being applied talks to the instrument outside a job: the refusals count it too.
    TransferState::ControllerBusy = [] { return CtrlState::CtrlEditingBusy(); };
    // Item editing: its dialogs, and the level and pattern conversions that live with transfer.
    CtrlState::InstallCtrlEditing();
    CtrlState::divToSourceVolts = [](const QString& level, const QString& source) {
        return StringFunc::DivToSourceVolts(level, source);
    };
    CtrlState::patternCommandValue = [](const CtrlState::LaTexts& codes, std::uint8_t n) {
        return StringFunc::PatternCommandValue(codes, n);
    };
    CtrlState::parsePatternReply = [](const QString& answer, CtrlState::LaTexts& codes) {
        return StringFunc::ParsePatternReply(answer, codes);
    };
    CtrlState::loadCtrlAdjustText = [](QWidget* dialog, int language) {
        TextTables::LoadCtrlAdjustText(dialog, language);
    };
    // The Controller's Virtual Panel item: the panel for a USB instrument, else the keyboard, modal.
    CtrlState::openVirtualPanel = [this](bool usbPanel) {
        if (usbPanel) {
            frmV_Panel panel(this);
            TextTables::LoadVPanelText(&panel, Lang::UILanguage);
            runDialog(panel);
        } else {
            frmV_Key keyboard(this);
            TextTables::LoadVKeyText(&keyboard, Lang::UILanguage);
            runDialog(keyboard);
        }
    };
    wiring->TimeOutTimer.start(100);
    LinkState::MSCommObj = &wiring->MSComm1;
    connect(&wiring->MSComm1, &SerialControl::OnComm, this, &frmMain::MSComm1_OnComm);

    LoadSoftwareSetting();
    OpenVisaRM();
    wireDataBrowser();
    // The panes build their trees when they load, inside the language step.
    SheetState::DataSheetTreeReady = false;
    CtrlState::CtrlTreeReady = false;
    int language = Lang::UILanguage;
    ApplyLanguage(language);
    LinkState::ZeroRow = 25;
    if (Settings::StartupCheckHardware) LinkState::ConnectDSO();

    TimerInit->setInterval(1);
    TimerInit->start();
    // No document window refreshes itself or shows a source yet.
    for (int i = 0; i < 18; ++i) {
        WaveDoc& w = SheetState::WaveDoc[static_cast<std::size_t>(i)];
        w.AutoRefreshOn = false;
        w.ShowCH1 = w.ShowCH2 = w.ShowMath = w.ShowLA = false;
        w.HasCH1 = w.HasCH2 = w.HasMath = w.HasLA = false;
        SheetState::DataDoc[static_cast<std::size_t>(i)].AutoRefreshOn = false;
        SheetState::DataDoc[static_cast<std::size_t>(i)].Source.clear();
        SheetState::MeasureDoc[static_cast<std::size_t>(i)].AutoRefreshOn = false;
    }
    LinkState::Connecting = false;

    DocWindows::setMdiArea(mdiArea);
    RegisterDocumentWindowKinds();

    dockDataSheet = new QDockWidget(dataSheetPane()->windowTitle(), this);
    dockDataSheet->setObjectName(QStringLiteral("DataSheet"));
    dockDataSheet->setWidget(dataSheetPane());
    dockController = new QDockWidget(ctrlPane()->windowTitle(), this);
    dockController->setObjectName(QStringLiteral("Controller"));
    dockController->setWidget(ctrlPane());
    addDockWidget(Qt::LeftDockWidgetArea, dockDataSheet);
    addDockWidget(Qt::LeftDockWidgetArea, dockController);
    // The panes start hidden; the start-up timer shows them once the window is on screen.
    dockDataSheet->hide();
    dockController->hide();
    // The View items follow the panes however they are hidden, their own close box included; a
    // pane out of sight only because the window is minimised stays checked.
    connect(dockController, &QDockWidget::visibilityChanged, this,
            [this] { mnuViewController->setChecked(!dockController->isHidden()); });
    connect(dockDataSheet, &QDockWidget::visibilityChanged, this,
            [this] { mnuViewDataBrowser->setChecked(!dockDataSheet->isHidden()); });
}

void frmMain::wireDataBrowser() {
    DataBrowserHooks::connectDataBrowser();
    // A running job writes its document by slot, so the sheet keeps its documents in place.
    SheetState::TransferRunning = [] { return TransferState::TransferBusy; };
    // The first three Add New buttons follow the open sheet; Record and Memory Waveform stay as
    // they are and refuse with their own message while no sheet is open.
    SheetState::ShowSheetOpen = [this](bool open) {
        for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"})
            if (QAction* button = toolButton(QString::fromLatin1(key))) button->setEnabled(open);
    };
}

void frmMain::TimerInit_Timer() {
    TimerInit->stop();
    ShowDataSheetPane();
    ShowControllerPane();
    mnuViewController->setChecked(true);
    mnuViewDataBrowser->setChecked(true);
    // The pane area is 3000 twips wide; the two panes share its height.
    const int paneHeight = std::max(1, centralWidget()->height() / 2);
    resizeDocks({dockDataSheet, dockController}, {paneHeight, paneHeight}, Qt::Vertical);
    const int paneWidth = static_cast<int>(std::lround(3000 * pixelsPerTwip(this)));
    resizeDocks({dockDataSheet}, {paneWidth}, Qt::Horizontal);
    // The control file first, then the data sheet; each list holds the newest file first.
    if (Settings::StartupLoadCtrl && !mnuFileRecentCtrl[0]->text().isEmpty())
        openCtrlFile(mnuFileRecentCtrl[0]->text());
    if (Settings::StartupLoadSheet && !mnuFileRecentSheet[0]->text().isEmpty())
        callHook(DataBrowserHooks::OpenDataSheet, mnuFileRecentSheet[0]->text());
    MDIForm_Resize();
}

bool frmMain::MDIForm_QueryUnload() {
    return AskSaveBeforeClose({
        {[] { return SheetState::DataSheetModified; }, 32, [] { return SheetState::DataSheetPath; },
         [] { callHook(DataBrowserHooks::mnuSaveDataSheet_Click); }},
        CtrlState::CtrlFileSaveQuestion(),
    });
}

void frmMain::MDIForm_Unload() {
    if (unloaded) return;
    unloaded = true;
    SaveSoftwareSetting();
    // The keys are released without a disconnect; the program ends right after.
    if (LinkState::Connected) LinkState::SendCommand(QStringLiteral(":KEY:LOCK DISABLE"));
    LinkState::VisaCloseAll();
}

namespace {
// While a transfer job or a connect talks to the instrument, the commands that would talk to it as
// well, change the language of the settings or end the program are refused; the job goes on.
bool refusedWhileBusy() {
    if (!TransferState::InstrumentBusy()) return false;
    QApplication::beep();
    return true;
}
} // namespace

void frmMain::closeEvent(QCloseEvent* e) {
    e->setAccepted(shutDown());
}

bool frmMain::shutDown() {
    if (unloaded) return true;
    if (!askToClose()) return false;
    MDIForm_Unload();
    return true;
}

bool frmMain::askToClose() {
    // A second request while the questions are open (the close box, a logout) is refused: the
    // answers to the first decide.
    if (askingToClose || refusedWhileBusy()) return false;
    // A window whose refresh, export or other loop is on the stack holds its record and the link:
    // the program ends only once it is stopped.
    if (DocWindows::anyBusy() || RefreshFlags::WaveAutoRefresh) {
        QApplication::beep();
        return false;
    }
    // The window is already closing while the questions are open, so its platform window would take
    // the close box as done and end the program without the unload; the filter refuses it.
    const QPointer<QWindow> handle = windowHandle();
    if (handle) handle->installEventFilter(this);
    askingToClose = true;
    const bool stay = MDIForm_QueryUnload();
    askingToClose = false;
    if (handle) handle->removeEventFilter(this);
    return !stay;
}

void frmMain::wireSessionEnd() {
    // The program may end without a close of this window: the desktop's logout asks through the
    // session manager, and a quit from elsewhere leaves the event loop. Both run the same shut-down.
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        const bool goOn = commitSessionData(!askingToClose && manager.allowsInteraction());
        if (!askingToClose) manager.release();
        if (!goOn) manager.cancel();
    });
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (unloaded) return;
        // The loop has ended and the program with it: the answers still save the documents, but a
        // Cancel can no longer keep it running. A logout asked them at its commit request already.
        if (!sessionAnswered) MDIForm_QueryUnload();
        // At the end of a desktop session nobody is there to answer what the unload may report.
        if (sessionAnswered) setUnattended(true);
        MDIForm_Unload();
    });
}

void frmMain::QuitOnSignal() {
    if (signalQuitPending) return;
    signalQuitPending = true;
    endAfterSignal();
}

void frmMain::endAfterSignal() {
    // A continuous refresh would hold the link for ever; the one under way ends with its download.
    RefreshFlags::WaveAutoRefresh = false;
    if (!unloaded && (TransferState::InstrumentBusy() || DocWindows::anyBusy())) {
        QTimer::singleShot(50, this, &frmMain::endAfterSignal);
        return;
    }
    // Every event loop ends, a question or dialog that is open included; none of them asks more,
    // and a failure of the unload is told on standard error, since nobody is there to answer a box.
    setUnattended(true);
    MDIForm_Unload();
    exitProgram();
}

bool frmMain::commitSessionData(bool allowsInteraction) {
    if (unloaded) return true;
    if (askingToClose) return false;
    // No question may be asked: the documents stay as they are; the unload comes at the end.
    if (!allowsInteraction) return true;
    // The session manager may still cancel the logout after this: nothing is unloaded and the
    // window stays until the session really ends, which quits the program (aboutToQuit).
    if (!askToClose()) return false;
    sessionAnswered = true;
    return true;
}

void frmMain::LoadSoftwareSetting() {
    const SoftwareSettings::StoredBounds b = SoftwareSettings::readSoftwareSettings();
    const double k = pixelsPerTwip(this);
    auto px = [k](double twips) { return static_cast<int>(std::lround(twips * k)); };
    // Each bound is set as it is read; one that does not convert keeps the window's own. The size
    // is that of the window without its frame, which is not known before it is shown, so a size
    // read back at exit is the size that was set.
    QPoint at = pos();
    if (b.left) at.setX(px(*b.left));
    if (b.top) at.setY(px(*b.top));
    move(at);
    resize(b.width ? std::max(1, px(*b.width)) : width(), b.height ? std::max(1, px(*b.height)) : height());
}

void frmMain::SaveSoftwareSetting() {
    std::optional<SoftwareSettings::Bounds> bounds;
    if (!isMinimized()) {
        const double k = pixelsPerTwip(this);
        bounds = SoftwareSettings::Bounds{pos().x() / k, pos().y() / k, width() / k, height() / k};
    }
    SoftwareSettings::writeSoftwareSettings(bounds);
}

void frmMain::OpenVisaRM() {
    LinkState::OpenVisaRM();
}

void frmMain::ShowControllerPane() {
    if (dockController) dockController->show();
}
void frmMain::HideControllerPane() {
    if (dockController) dockController->hide();
}
void frmMain::ShowDataSheetPane() {
    if (dockDataSheet) dockDataSheet->show();
}
void frmMain::HideDataSheetPane() {
    if (dockDataSheet) dockDataSheet->hide();
}

bool frmMain::paneShown(const QString& key) const {
    const QDockWidget* d = key == QLatin1String("Controller")  ? dockController
                           : key == QLatin1String("DataSheet") ? dockDataSheet
                                                               : nullptr;
    return d && !d->isHidden();
}

void frmMain::MDIForm_Resize() {
    // The lights sit on the toolbar right of the buttons; the toolbar's layout keeps them there.
    if (picLED_ON && picLED_OFF) tbToolBar->update();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (askingToClose && event->type() == QEvent::Close && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    if (watched == tbToolBar && event->type() == QEvent::MouseMove && !isActiveWindow()) activateWindow();
    return QMainWindow::eventFilter(watched, event);
}

// ---- Recent files ----

void frmMain::RefreshRecentSheetMenu() {
    ::RefreshRecentSheetMenu();
}

void frmMain::RefreshRecentCtrlMenu() {
    CtrlState::RefreshRecentCtrlMenu();
}

void frmMain::showRecentList(QMenu* root, std::array<QAction*, 4>& items, const RecentFileList& list) {
    for (int i = 0; i < RecentFileList::Size; ++i) {
        items[i]->setText(list.caption(i));
        items[i]->setVisible(list.visible(i));
    }
    // The submenu is offered only while the list holds a newest file.
    root->menuAction()->setEnabled(list.enabled());
}

void frmMain::mnuFileRecentCtrl_Click(int index) {
    openCtrlFile(mnuFileRecentCtrl[index]->text());
}

void frmMain::mnuFileRecentSheet_Click(int index) {
    callHook(DataBrowserHooks::OpenDataSheet, mnuFileRecentSheet[index]->text());
}

void frmMain::openCtrlFile(const QString& path) {
    CtrlState::OpenCtrl(path);
}

// ---- File menu ----

void frmMain::mnuFileNew_Click() {
    AppState::DialogOK = false;
    frmNewDoc dlg(this);
    runDialog(dlg);
    if (!AppState::DialogOK) return;
    using namespace DataBrowserHooks;
    switch (AppState::DocKind) {
    case 1:
        callHook(mnuNewDataSheet_Click);
        break;
    case 2:
        CtrlState::mnuNewCtrl_Click();
        break;
    case 3:
        callHook(NewWaveDocument);
        break;
    case 4:
        callHook(NewMeasureDocument);
        break;
    case 5:
        callHook(NewDataDocument);
        break;
    case 6:
        callHook(NewRecordDocument);
        break;
    case 7:
        callHook(NewMemoryWaveDocument);
        break;
    default:
        break;
    }
}

void frmMain::mnuFileOpen_Click() {
    AppState::DialogOK = false;
    frmOpenDoc dlg(this);
    runDialog(dlg);
    if (!AppState::DialogOK) return;
    if (AppState::DocKind == 1)
        callHook(DataBrowserHooks::mnuOpenDataSheet_Click);
    else if (AppState::DocKind == 2) {
        CtrlState::mnuOpenCtrl_Click();
    }
}

void frmMain::mnuFileSaveDataSheet_Click() {
    callHook(DataBrowserHooks::mnuSaveDataSheet_Click);
}

void frmMain::mnuFileSaveCtrlFile_Click() {
    CtrlState::mnuSaveCtrl_Click();
}

void frmMain::mnuFileSaveAll_Click() {
    mnuFileSaveCtrlFile_Click();
    mnuFileSaveDataSheet_Click();
}

void frmMain::mnuFilePageSetup_Click() {
    // A cancel or a failure of the dialog changes nothing; a choice reaches every later print.
    PictureOutput::RunPageSetup(this, runDialog);
}

void frmMain::mnuFileExit_Click() {
    close();
}

// ---- View menu ----

void frmMain::mnuViewToolbar_Click() {
    mnuViewToolbar->setChecked(!mnuViewToolbar->isChecked());
    tbToolBar->setVisible(mnuViewToolbar->isChecked());
}

void frmMain::mnuViewStatusBar_Click() {
    mnuViewStatusBar->setChecked(!mnuViewStatusBar->isChecked());
    statusBar()->setVisible(mnuViewStatusBar->isChecked());
}

void frmMain::mnuViewController_Click() {
    mnuViewController->setChecked(!mnuViewController->isChecked());
    if (mnuViewController->isChecked())
        ShowControllerPane();
    else
        HideControllerPane();
}

void frmMain::mnuViewDataBrowser_Click() {
    mnuViewDataBrowser->setChecked(!mnuViewDataBrowser->isChecked());
    if (mnuViewDataBrowser->isChecked())
        ShowDataSheetPane();
    else
        HideDataSheetPane();
}

// ---- Tools menu ----

void frmMain::mnuToolsConnect_Click() {
    if (refusedWhileBusy()) return;
    LinkState::ConnectDSO();
}

void frmMain::mnuToolsDisconnect_Click() {
    if (refusedWhileBusy()) return;
    LinkState::DisconnectDSO();
    LinkState::VisaCloseSession();
}

void frmMain::mnuToolsOptions_Click() {
    if (refusedWhileBusy()) return;
    AppState::DialogOK = false;
    frmOptions dlg(this);
    runDialog(dlg);
}

// ---- Window menu ----

void frmMain::tile(Qt::Orientation o) {
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* w : windows)
        if (!w->isMinimized() && !w->isHidden()) open << w;
    if (open.isEmpty()) return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = static_cast<int>(open.size());
    for (int i = 0; i < n; ++i) {
        open[i]->showNormal();
        // Horizontal tiling stacks the windows one above the other, each as wide as the area.
        if (o == Qt::Horizontal)
            open[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            open[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void frmMain::arrangeIcons() {
    int x = 0;
    const int bottom = mdiArea->viewport()->height();
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (w->isMinimized()) {
            w->move(x, bottom - w->height());
            x += w->width();
        }
}

void frmMain::fillWindowMenu() {
    for (QAction* a : windowListActions) {
        mnuWindow->removeAction(a);
        a->deleteLater();
    }
    windowListActions.clear();
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    if (windows.isEmpty()) return;
    windowListActions << mnuWindow->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdiArea->setActiveSubWindow(w); });
        windowListActions << a;
    }
}

// ---- Help menu ----

void frmMain::mnuHelpContents_Click() {
    const QString file = AppState::HelpFile;
    QString error;
    if (!QFileInfo::exists(file))
        error = Lang::UILanguage == 0 ? QStringLiteral("找不到帮助文件：") + file
                                      : QStringLiteral("The help file was not found: ") + file;
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        error = Lang::UILanguage == 0 ? QStringLiteral("无法打开帮助文件：") + file
                                      : QStringLiteral("The help file could not be opened: ") + file;
    if (!error.isEmpty()) MsgBox(error, Prompt::Ok, Prompt::NoIcon, AppTitle());
}

void frmMain::mnuHelpAbout_Click() {
    frmAbout dlg(this);
    runDialog(dlg);
}

void frmMain::mnuLanguageChinese_Click() {
    switchLanguage(Lang::Chinese);
}

void frmMain::mnuLanguageEnglish_Click() {
    switchLanguage(Lang::English);
}

void frmMain::switchLanguage(int target) {
    if (refusedWhileBusy()) {
        mnuLanguageChinese->setChecked(Lang::UILanguage == Lang::Chinese);
        mnuLanguageEnglish->setChecked(Lang::UILanguage == Lang::English);
        return;
    }
    const int old = Lang::UILanguage;
    mnuLanguageChinese->setChecked(target == Lang::Chinese);
    mnuLanguageEnglish->setChecked(target == Lang::English);
    Lang::UILanguage = target;
    int language = target;
    ApplyLanguage(language);
    TranslateSettingTexts(target, old);
    SoftwareSettings::SaveLanguageSetting();
    CtrlState::SaveCtrlTreeExpandState();
    CtrlState::BuildCtrlTree();
    CtrlState::RestoreCtrlTreeExpandState();
}

// ---- Toolbar, serial events, timers ----

void frmMain::tbToolBar_ButtonClick(const QString& key) {
    using namespace DataBrowserHooks;
    if (key == QLatin1String("New"))
        mnuFileNew_Click();
    else if (key == QLatin1String("Open"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("Save"))
        mnuFileSaveAll_Click();
    else if (key == QLatin1String("Connect"))
        mnuToolsConnect_Click();
    else if (key == QLatin1String("Disconnect"))
        mnuToolsDisconnect_Click();
    else if (key == QLatin1String("Controller"))
        mnuViewController_Click();
    else if (key == QLatin1String("DataBrowser"))
        mnuViewDataBrowser_Click();
    else if (key == QLatin1String("AddNewWaveform"))
        callHook(NewWaveDocument);
    else if (key == QLatin1String("AddNewMeasure"))
        callHook(NewMeasureDocument);
    else if (key == QLatin1String("AddNewData"))
        callHook(NewDataDocument);
    else if (key == QLatin1String("AddNewRecord"))
        callHook(NewRecordDocument);
    else if (key == QLatin1String("AddNewMemoryWaveform"))
        callHook(NewMemoryWaveDocument);
    else if (key == QLatin1String("Options"))
        mnuToolsOptions_Click();
}

void frmMain::MSComm1_OnComm(int code) {
    if (code == SerialControl::comEvReceive) {
        // Received bytes go to the line or block receiver of the serial link; no status text.
        DeliverReceived(wiring->MSComm1);
        return;
    }
    if (const auto text = CommEventText(code)) {
        sbrStatusPanel->setText(QStringLiteral("Status: ") + *text);
        CommTimer->start();
    }
}

void frmMain::CommTimer_Timer() {
    sbrStatusPanel->setText(QStringLiteral("Status: "));
    CommTimer->stop();
}
