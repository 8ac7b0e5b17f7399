#pragma once
// The language-dependent texts of every window, as data, and the one routine that writes a table's
// texts into a widget tree by objectName.
//
// Naming: a control is found by its objectName, the name of the control in the window (mnuFile,
// cmdUpload, Frame1 ...). A member of a control array is "<array>_<index>" (NewOption_2, Frame2_0,
// AresBtnPlay_5), the same as ShellTexts::arrayName. A toolbar button is "tbToolBar_<key>"
// (tbToolBar_Save). Controls of a table that a window lacks are passed over.
//
// How each part is written (ApplyTexts):
// - Caption: QAction text; QMenu title (its menu action follows); QAbstractButton text; QGroupBox
//   title; QLabel text (without a buddy the access-key markers are resolved first, so "B&&W" shows
//   B&W as on a button); any other widget: its window title.
// - ToolTip: QAction or QWidget tool tip. A toolbar button not found by name is taken by its
//   position (number, from 1, separators counted) among the actions of the QToolBar "tbToolBar".
// - Tab: tab number (from 1) of the QTabBar or QTabWidget named control.
// - Column: header of column number (from 1) of the item view named control (QTreeWidget,
//   QTableWidget, or any view whose model takes header data).
// - Node: node 1 is the first top-level item of the tree named control, node 2 its first child
//   (QTreeWidget, or any QAbstractItemView with an editable model). A missing node is passed over.
// - WindowCaption: the window title of the root; when the root sits in a QDockWidget or
//   QMdiSubWindow, that frame's title as well.
// Texts are stored exactly as shown, with their blanks. Captions follow the access-key rule of Qt
// buttons and menus: a doubled ampersand shows as one ampersand.
#include <QColor>
#include <QFont>
#include <QString>
#include <span>

class QImage;
class QWidget;

namespace TextTables {

enum class Part { Caption, ToolTip, Tab, Column, Node, WindowCaption };

// Text composed at the moment it is written.
enum class Tail {
    None,
    VisaResourceName, // the fixed text followed directly by the chosen VISA resource
    Version,          // the fixed text followed directly by Version
};

inline constexpr const char* Version = "00.01.06";

struct TextEntry {
    const char* control; // objectName; unused (empty) for WindowCaption
    Part part;
    int number;          // tab, column or node number, toolbar position; 0 otherwise
    const char* english; // UTF-8
    const char* chinese; // UTF-8
    Tail tail = Tail::None;
};

// One table per text loader. The document-window loaders of one kind share a table, except the
// live waveform window, whose refresh label differs between the all-windows and one-window loader.
enum class Loader {
    MainMenu,      // LoadMainMenuText, root frmMain
    MainToolbar,   // LoadMainToolbarText, root frmMain (toolbar buttons and connection lights)
    PaneMenu,      // LoadPaneMenuText, roots frmDataSheetTree and frmCtrlList (both menus in one table)
    DataSheetTree, // LoadDataSheetTreeText, root frmDataSheetTree
    CtrlList,      // LoadCtrlListText, root frmCtrlList
    NewDoc,        // LoadNewDocText, root frmNewDoc
    OpenDoc,       // LoadOpenDocText, root frmOpenDoc
    Options,       // LoadOptionsText, root frmOptions (current-device line takes the resource name)
    VPanel,        // LoadVPanelText, root frmV_Panel
    VKey,          // LoadVKeyText, root frmV_Key
    CtrlAdjust,    // LoadCtrlAdjustText, root CtrlDialogAdjust
    PassFail,      // LoadPassFailText, root frmPassFailed
    Splash,        // LoadSplashText, root frmSplash
    About,         // LoadAboutText, root frmAbout
    Wave,          // LoadWaveText (one window), root a frmWave
    AllWave,       // LoadAllWaveText (each shown window), root a frmWave
    Data,          // LoadDataText and LoadAllDataText, root a frmData
    Measure,       // LoadMeasureText and LoadAllMeasureText, root a frmMeasure
    RecordPlay,    // LoadRecordPlayText and LoadAllRecordPlayText, root a frmRecordPlay
    MemoryWave,    // LoadMemoryWaveText and LoadAllMemoryWaveText, root a frmOpenWaveform
};
inline constexpr Loader AllLoaders[] = {
    Loader::MainMenu,   Loader::MainToolbar, Loader::PaneMenu, Loader::DataSheetTree, Loader::CtrlList,
    Loader::NewDoc,     Loader::OpenDoc,     Loader::Options,  Loader::VPanel,        Loader::VKey,
    Loader::CtrlAdjust, Loader::PassFail,    Loader::Splash,   Loader::About,         Loader::Wave,
    Loader::AllWave,    Loader::Data,        Loader::Measure,  Loader::RecordPlay,    Loader::MemoryWave,
};

// The entries of a loader, in the order the loader writes them.
std::span<const TextEntry> Table(Loader loader);

// The text of an entry in a language (0 Chinese, 1 English), composed with its tail; the empty
// text for any other language.
QString TextOf(const TextEntry& entry, int language, const QString& visaResourceName = {});

// Writes every text of the table in the language into the tree under root. Any language but 0 and 1
// changes nothing. Returns the number of texts written (a text written to two objects of one name
// counts twice).
int ApplyTexts(QWidget* root, std::span<const TextEntry> table, int language,
               const QString& visaResourceName = {});
int ApplyTexts(QWidget* root, Loader loader, int language, const QString& visaResourceName = {});

// The loaders that need only their window (a null window changes nothing). The window owners call
// them from their load handlers and from ApplyLanguage.
void LoadMainMenuText(QWidget* mainWindow, int language);
void LoadMainToolbarText(QWidget* mainWindow, int language);
void LoadPaneMenuText(QWidget* dataSheetPane, QWidget* ctrlPane, int language);
void LoadDataSheetTreeText(QWidget* dataSheetPane, int language);
void LoadCtrlListText(QWidget* ctrlPane, int language);
void LoadNewDocText(QWidget* dialog, int language);
void LoadOpenDocText(QWidget* dialog, int language);
// labCurDevice reads "Current Device:" / "当前设备：" followed directly by visaResourceName.
void LoadOptionsText(QWidget* dialog, int language, const QString& visaResourceName);
void LoadVPanelText(QWidget* window, int language);
void LoadVKeyText(QWidget* window, int language);
void LoadCtrlAdjustText(QWidget* dialog, int language);
void LoadPassFailText(QWidget* dialog, int language);
void LoadSplashText(QWidget* splash, int language);
void LoadAboutText(QWidget* dialog, int language);

// The status words of a record replay window. A status equal to one of the four words of the other
// language becomes the word of this language; any other text, and any language but 0 and 1, keeps it.
QString TranslateRecordStatus(const QString& status, int language);
// "Please open the waveform record file." / "请打开波形录制文件。"; empty for other languages.
QString RecordOpenFileHint(int language);

// The status strip of a record replay window: cleared to background, the status word in white bold
// at (30, 8) and, when withCounter, "currentFrame/frameCount" in green bold at (width - 70, 8).
// Positions are the top-left corners of the texts.
void DrawRecordStatusLine(QImage& strip, const QColor& background, const QFont& font, const QString& status,
                          int currentFrame, int frameCount, bool withCounter);
// The language step of the all-windows record replay loader for one window: the status translated,
// the strip redrawn (no counter while it shows the open-file hint of the language). Returns the text
// to store back as the window's status. Any language but 0 and 1 returns the status and leaves the
// strip untouched.
QString RenewRecordStatusLine(QImage& strip, const QColor& background, const QFont& font,
                              const QString& status, int currentFrame, int frameCount, int language);

} // namespace TextTables
