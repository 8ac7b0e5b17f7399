/*
 * Checks the tables of Chinese and English interface texts, first as plain data and then as
 * written onto Qt widgets. The data tests look an entry up by loader, control name, part and
 * number and read it through TextOf, where language 0 is Chinese, 1 is English and 2 gives an
 * empty string. The apply tests build small widget trees whose object names match the tables, run
 * the loaders and read the properties back. One of them also sets the shared SheetState and must
 * clear it again. The last test has a status line painted into an image and judges it by counting
 * coloured pixels.
 */
#include "app/TextTables.h"
#include "sheet/SheetState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <set>
#include <string>
#include <tuple>

using namespace TextTables;

namespace {

// The expected texts are UTF-8 literals, many of them Chinese, so they must not go through a
// Latin-1 conversion.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Returns the first entry that matches on all three keys, comparing control names by content and
// not by pointer. The result points into the table's own storage, which must outlive the value
// Table returns.
const TextEntry* find(Loader loader, const char* control, Part part, int number = 0) {
    for (const TextEntry& e : Table(loader))
        if (QLatin1String(e.control) == QLatin1String(control) && e.part == part && e.number == number)
            return &e;
    // A missing entry gives null, so each caller asserts on the result before it dereferences it.
    return nullptr;
}

// The object name is what the loaders match against the table's control names, so a misspelt name
// here leaves the widget without its text. The parent owns the widget.
template <typename T> T* add(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Texts whose blanks, marks or variants are easy to get wrong.
TEST(TextTablesData, SingledOutTexts) {
    // One expected entry with both of its texts. An empty control name goes with the window's own
    // caption. The number picks a tab, column, node or toolbar button and is 0 for the other rows.
    struct Case {
        Loader loader;
        const char* control;
        Part part;
        int number;
        const char* english;
        const char* chinese;
    } cases[] = {
        {Loader::CtrlList, "cmdUpload", Part::Caption, 0, "     Upload", "      上传 ."},
        {Loader::CtrlList, "cmdDownload", Part::Caption, 0, "     Download", "      下载 ."},
        {Loader::CtrlList, "", Part::WindowCaption, 0, "DSO Controller", "DSO控制器"},
        {Loader::MainToolbar, "tbToolBar_Save", Part::ToolTip, 3, "Save All", "保存全部"},
        {Loader::MainToolbar, "tbToolBar_DataBrowser", Part::ToolTip, 9, "Data Browser ", "数据浏览器"},
        {Loader::MainToolbar, "tbToolBar_AddNewMemoryWaveform", Part::ToolTip, 16, "Add New Memory Waveform ",
         "添加波形文件读取窗口"},
        {Loader::MainToolbar, "tbToolBar_Options", Part::ToolTip, 18, "Options", "选项"},
        {Loader::MainMenu, "mnuFileOpen", Part::Caption, 0, "Open...", "打开..."},
        {Loader::PaneMenu, "mnuSaveDataSheetAs", Part::Caption, 0, "Sa&ve Data Sheet As", "另存数据浏览器为"},
        {Loader::PaneMenu, "mnuDownLoad", Part::Caption, 0, "&Download", "下载"},
        {Loader::DataSheetTree, "DataSheetTree", Part::Node, 2, "Untitle", "未标题"},
        {Loader::NewDoc, "NewOption_6", Part::Caption, 0, "Memory Wave", "波形文件窗口"},
        {Loader::Options, "tbsOptions", Part::Tab, 3, "Communication Setting", "通信设置"},
        {Loader::Options, "Frame2", Part::Caption, 0, "RS232 Setting", "RS232 设置"},
        {Loader::VPanel, "cmdExport", Part::Caption, 0, "Export  ", "导出     "},
        {Loader::VPanel, "cmdPrint", Part::Caption, 0, "Print    ", "  打印    "},
        {Loader::VPanel, "cmdPreview", Part::Caption, 0, "      Preview", "      预览  "},
        {Loader::VPanel, "cmdZoom", Part::Caption, 0, "Zoom", " 缩放  "},
        {Loader::VPanel, "cmdPreview", Part::ToolTip, 0, "Print Preview", "预览"},
        {Loader::VKey, "", Part::WindowCaption, 0, "Virtual Keyboard", "虚拟键盘"},
        {Loader::PassFail, "Frame4", Part::Caption, 0, "Under Limit Setting", "下限设置     "},
        {Loader::CtrlAdjust, "OptVoltDiv_1", Part::Caption, 0, "Fine", "微调"},
        {Loader::About, "", Part::WindowCaption, 0, "About Tracemonde", "关于 Tracemonde"},
        {Loader::Wave, "cmdRefresh", Part::Caption, 0, "     Refresh", "  更新 ."},
        {Loader::Wave, "cmdPreview", Part::Caption, 0, "     Preview", "         预览 ."},
        {Loader::Wave, "OptionColor_1", Part::Caption, 0, "B&&W", "黑白"},
        {Loader::Wave, "LblRefreshText", Part::Caption, 0, "Refreshing", "     更新"},
        {Loader::AllWave, "LblRefreshText", Part::Caption, 0, "Refreshing", "更新"},
        {Loader::AllWave, "cmdRefresh", Part::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
        {Loader::Data, "cmdRefresh", Part::Caption, 0, " Refresh", " 更新 ."},
        {Loader::Data, "MeasureView", Part::Column, 2, "Time[S]", "时间[S]"},
        {Loader::Measure, "cmdPassFailed", Part::Caption, 0, "Pass | Fail  ", "通过 | 失败 .  "},
        {Loader::Measure, "MeasureView", Part::Column, 5, "Pass&Fail", "通过&失败"},
        {Loader::RecordPlay, "AresBtnPlay_5", Part::ToolTip, 0, "Then next frame", "后一帧"},
        {Loader::RecordPlay, "AresBtnPlay_6", Part::ToolTip, 0, "The last frame", "前一帧"},
        {Loader::MemoryWave, "FlatBttn1", Part::Caption, 0, " File", "文件 ."},
        {Loader::MemoryWave, "FlatBttn4", Part::Caption, 0, "       Bitmap", "       位图 ."},
        {Loader::MemoryWave, "cmdPreview", Part::Caption, 0, "     Preview", "  预览 ."},
    };
    for (const Case& c : cases) {
        const TextEntry* e = find(c.loader, c.control, c.part, c.number);
        // A fatal check, because the next lines dereference the entry. The first missing row
        // therefore ends the test and leaves the later rows unchecked.
        ASSERT_NE(e, nullptr) << c.control << " " << c.english;
        EXPECT_EQ(TextOf(*e, 1), u(c.english)) << c.control;
        EXPECT_EQ(TextOf(*e, 0), u(c.chinese)) << c.control;
        // A code that is neither language gives a null or empty string and does not fall back to
        // one of the two texts.
        EXPECT_EQ(TextOf(*e, 2), QString()) << c.control;
    }
}

// Checks rules that hold for every table, so an entry added later is covered without a row of its
// own in the test above.
TEST(TextTablesData, TablesAreWellFormed) {
    for (Loader loader : AllLoaders) {
        // The control name is stored as std::string so that equal names at different addresses
        // still count as duplicates. The set is new for each loader, since the same name may occur
        // in several tables.
        std::set<std::tuple<std::string, Part, int>> seen;
        ASSERT_FALSE(Table(loader).empty()) << int(loader);
        for (const TextEntry& e : Table(loader)) {
            // insert reports false when the key is already there. A caption and a tooltip for
            // cmdPreview can stand side by side because the part differs, but a second caption
            // with number 0 would fail.
            EXPECT_TRUE(seen.insert({e.control, e.part, e.number}).second) << int(loader) << " " << e.control;
            EXPECT_FALSE(TextOf(e, 0).isEmpty()) << e.control;
            EXPECT_FALSE(TextOf(e, 1).isEmpty()) << e.control;
            // These parts count from 1, while Qt counts from 0: tab 3 is tab index 2, and column 5
            // is header section 4.
            const bool numbered = e.part == Part::Tab || e.part == Part::Column || e.part == Part::Node;
            if (numbered) {
                EXPECT_GE(e.number, 1) << e.control;
            }
            // Works in both directions: a window caption must have an empty control name, and any
            // other part must name its control.
            EXPECT_EQ(e.part == Part::WindowCaption, QLatin1String(e.control).isEmpty()) << e.control;
        }
    }
    // The two waveform tables differ only in the Chinese refresh label.
    const auto one = Table(Loader::Wave), all = Table(Loader::AllWave);
    // Fatal, because the loop below uses one index for both tables.
    ASSERT_EQ(one.size(), all.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_STREQ(one[i].control, all[i].control);
        EXPECT_STREQ(one[i].english, all[i].english);
        // In one table this label has leading blanks before the Chinese word and in the other it
        // has none, so its Chinese text is left out of the comparison.
        if (std::string(one[i].control) != "LblRefreshText") {
            EXPECT_STREQ(one[i].chinese, all[i].chinese);
        }
    }
}

// Covers texts that take an extra argument: the device label appends it to its prefix, while the
// version label ignores it.
TEST(TextTablesData, ComposedLines) {
    const TextEntry* device = find(Loader::Options, "labCurDevice", Part::Caption);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(TextOf(*device, 1), u("Current Device:"));
    EXPECT_EQ(TextOf(*device, 0), u("当前设备："));
    // The argument follows the prefix directly, with no blank between them.
    EXPECT_EQ(TextOf(*device, 1, u("USB0::0x5345::0x1234::QM001::INSTR")),
              u("Current Device:USB0::0x5345::0x1234::QM001::INSTR"));
    for (Loader loader : {Loader::Splash, Loader::About}) {
        const TextEntry* version = find(loader, "lblVersion", Part::Caption);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(TextOf(*version, 1, u("ignored")), u("Version 00.01.06"));
        EXPECT_EQ(TextOf(*version, 0), u("版本 00.01.06"));
    }
}

// Status words are translated in both directions and by exact match. A word already in the target
// language stays, and so does one that differs in case or by a trailing blank, such as "pause" or
// "Stop ".
TEST(TextTablesData, RecordStatusFollowsTheLanguage) {
    struct {
        const char* in;
        int language;
        const char* out;
    } cases[] = {
        {"暂停", 1, "Pause"},
        {"正在回放", 1, "Replaying"},
        {"请打开波形录制文件。", 1, "Please open the waveform record file."},
        {"Stop", 0, "停止"},
        {"Pause", 1, "Pause"},
        {"pause", 0, "pause"},
        {"Stop ", 0, "Stop "},
        {"Stop", 2, "Stop"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateRecordStatus(u(c.in), c.language), u(c.out)) << c.in << " " << c.language;
    EXPECT_EQ(RecordOpenFileHint(0), u("请打开波形录制文件。"));
    EXPECT_EQ(RecordOpenFileHint(1), u("Please open the waveform record file."));
    // Unlike the status words, which come back unchanged under an unknown code, the hint has no
    // input to return and is empty.
    EXPECT_EQ(RecordOpenFileHint(5), QString());
}

namespace {

// A main window with a named menu, a toolbar with one named and one unnamed button, and a docked
// pane that carries a tree, a tab bar, a list view, buttons, frames and labels.
struct Fixture {
    // Held by value, so its destruction deletes the child widgets. The pointers below are borrowed
    // and end with the fixture.
    QMainWindow main;
    QMenu* mnuFile;
    QAction* mnuFileNew;
    QAction* mnuLanguageChinese;
    QAction* tbNew;
    QAction* tbOpenUnnamed;
    QLabel* picLED_ON;
    QDockWidget* dock;
    QWidget* pane;
    QPushButton* cmdUpload;
    QGroupBox* Frame1;
    QRadioButton* NewOption_2;
    QLabel* labCurDevice;
    QTabBar* tbsOptions;
    QTreeWidget* DataSheetTree;
    QTreeWidget* MeasureView;
    QCheckBox* OptionColor_1;

    Fixture() {
        // The visible texts start as placeholders such as "old", so a text that was not written
        // shows up in the checks.
        main.setObjectName("frmMain");
        mnuFile = main.menuBar()->addMenu("old");
        mnuFile->setObjectName("mnuFile");
        mnuFileNew = mnuFile->addAction("old");
        mnuFileNew->setObjectName("mnuFileNew");
        mnuLanguageChinese = mnuFile->addAction("Chinese");
        mnuLanguageChinese->setObjectName("mnuLanguageChinese");
        auto* bar = add<QToolBar>(&main, "tbToolBar");
        main.addToolBar(bar);
        tbNew = bar->addAction("n");
        tbNew->setObjectName("tbToolBar_New");
        // The second action on the bar has no object name on purpose, so its position is the one
        // thing that ties it to a table entry.
        tbOpenUnnamed = bar->addAction("o");
        picLED_ON = add<QLabel>(bar, "picLED_ON");
        bar->addWidget(picLED_ON);

        dock = new QDockWidget(&main);
        // Created without a parent; setWidget below hands it to the dock, which then owns it.
        pane = new QWidget;
        pane->setObjectName("frmCtrlList");
        dock->setWidget(pane);
        main.addDockWidget(Qt::LeftDockWidgetArea, dock);
        cmdUpload = add<QPushButton>(pane, "cmdUpload");
        Frame1 = add<QGroupBox>(pane, "Frame1");
        NewOption_2 = add<QRadioButton>(Frame1, "NewOption_2");
        labCurDevice = add<QLabel>(pane, "labCurDevice");
        tbsOptions = add<QTabBar>(pane, "tbsOptions");
        for (int i = 0; i < 3; ++i)
            tbsOptions->addTab("tab");
        DataSheetTree = add<QTreeWidget>(pane, "DataSheetTree");
        // The root has no child yet, which lets the test start with the sheet node missing and add
        // it later.
        new QTreeWidgetItem(DataSheetTree, QStringList{"root"});
        MeasureView = add<QTreeWidget>(pane, "MeasureView");
        // Fewer columns than the five the Measure table fills, so the test can see the view being
        // widened.
        MeasureView->setColumnCount(3);
        OptionColor_1 = add<QCheckBox>(pane, "OptionColor_1");
    }
};

} // namespace

// Runs several loaders over one pane. This works because a loader touches just the controls its
// table names, so the same pane can stand in for several windows.
TEST(TextTablesApply, WritesEachKindOfControl) {
    Fixture f;
    LoadMainMenuText(&f.main, 0);
    EXPECT_EQ(f.mnuFile->title(), u("文件"));
    EXPECT_EQ(f.mnuFileNew->text(), u("新建"));
    // This item reads "Chinese" even when the Chinese texts are applied.
    EXPECT_EQ(f.mnuLanguageChinese->text(), u("Chinese"));

    LoadMainToolbarText(&f.main, 1);
    EXPECT_EQ(f.tbNew->toolTip(), u("New"));
    EXPECT_EQ(f.tbOpenUnnamed->toolTip(), u("Open")); // taken by its position on the bar
    EXPECT_EQ(f.picLED_ON->toolTip(), u("Connection Status-[Connected]"));

    LoadCtrlListText(f.pane, 0);
    EXPECT_EQ(f.cmdUpload->text(), u("      上传 ."));
    EXPECT_EQ(f.cmdUpload->toolTip(), u("上传到仪器"));
    EXPECT_EQ(f.pane->windowTitle(), u("DSO控制器"));
    // The pane's caption is also written to the dock around it, whose title bar is what the user
    // sees.
    EXPECT_EQ(f.dock->windowTitle(), u("DSO控制器"));

    LoadNewDocText(f.pane, 1);
    EXPECT_EQ(f.Frame1->title(), u("File Type"));
    EXPECT_EQ(f.NewOption_2->text(), u("Wave"));

    LoadOptionsText(f.pane, 0, u("ASRL/dev/ttyUSB0::INSTR"));
    EXPECT_EQ(f.labCurDevice->text(), u("当前设备：ASRL/dev/ttyUSB0::INSTR"));
    // Tab number 1 in the table is index 0 here, and number 3 is index 2.
    EXPECT_EQ(f.tbsOptions->tabText(0), u("常规"));
    EXPECT_EQ(f.tbsOptions->tabText(2), u("通信设置"));

    // Only the root exists: its text is written and the missing sheet node is passed over.
    LoadDataSheetTreeText(f.pane, 1);
    EXPECT_EQ(f.DataSheetTree->topLevelItem(0)->text(0), u("Data Sheet"));
    // With a child present, node 2 of the table now has a target. SheetState is not set up in this
    // test, and the child's own name gives way to the default one.
    new QTreeWidgetItem(f.DataSheetTree->topLevelItem(0), QStringList{"MySheet"});
    LoadDataSheetTreeText(f.pane, 0);
    EXPECT_EQ(f.DataSheetTree->topLevelItem(0)->text(0), u("数据浏览器"));
    EXPECT_EQ(f.DataSheetTree->topLevelItem(0)->child(0)->text(0), u("未标题"));

    ApplyTexts(f.pane, Loader::Measure, 1);
    // The view had three columns and was widened to take column number 5.
    EXPECT_EQ(f.MeasureView->columnCount(), 5);
    EXPECT_EQ(f.MeasureView->headerItem()->text(0), u("Type"));
    EXPECT_EQ(f.MeasureView->headerItem()->text(4), u("Pass&Fail"));

    ApplyTexts(f.pane, Loader::Wave, 1);
    // The doubled ampersand stays in the property, since a Qt button draws it as a single one and
    // would take a lone one as a shortcut marker.
    EXPECT_EQ(f.OptionColor_1->text(), u("B&&W"));
}

TEST(TextTablesApply, OtherLanguageCodesChangeNothing) {
    Fixture f;
    // English is applied first so that there are real texts to compare with. The device is "X"
    // here and "Y" below, so a rewritten label would show.
    LoadMainMenuText(&f.main, 1);
    LoadCtrlListText(f.pane, 1);
    LoadOptionsText(f.pane, 1, u("X"));
    const QString title = f.mnuFile->title(), upload = f.cmdUpload->text(), tip = f.cmdUpload->toolTip(),
                  device = f.labCurDevice->text(), pane = f.pane->windowTitle(),
                  tab = f.tbsOptions->tabText(1);
    for (int language : {2, -1, 100}) {
        for (Loader loader : AllLoaders) {
            // ApplyTexts returns how many texts it wrote, so 0 means that nothing was touched.
            EXPECT_EQ(ApplyTexts(&f.main, loader, language, u("Y")), 0);
        }
        LoadOptionsText(f.pane, language, u("Y"));
        LoadPaneMenuText(f.pane, f.pane, language);
    }
    EXPECT_EQ(f.mnuFile->title(), title);
    EXPECT_EQ(f.cmdUpload->text(), upload);
    EXPECT_EQ(f.cmdUpload->toolTip(), tip);
    EXPECT_EQ(f.labCurDevice->text(), device);
    EXPECT_EQ(f.pane->windowTitle(), pane);
    EXPECT_EQ(f.tbsOptions->tabText(1), tab);
}

// A language switch keeps the name the user gave the sheet; only the default name changes language.
TEST(TextTablesApply, SheetNodeKeepsAGivenNameAcrossASwitch) {
    QWidget root;
    auto* tree = add<QTreeWidget>(&root, "DataSheetTree");
    auto* top = new QTreeWidgetItem(tree, QStringList{u("root")});
    auto* sheet = new QTreeWidgetItem(top, QStringList{u("Bench 3")});
    // The loader learns from these globals which node is the sheet and what it is called, so they
    // must be set before it runs.
    SheetState::DataSheetTreeObj = tree;
    SheetState::SheetNode = sheet;
    SheetState::DataSheetName = u("Bench 3");
    LoadDataSheetTreeText(&root, 0);
    EXPECT_EQ(sheet->text(0), u("Bench 3"));
    EXPECT_EQ(SheetState::DataSheetName, u("Bench 3"));
    // From here the stored name is the default one, so the node's text follows the language:
    // Chinese after the first load, English after the second.
    SheetState::DataSheetName = u("Untitle");
    LoadDataSheetTreeText(&root, 0);
    EXPECT_EQ(sheet->text(0), u("未标题"));
    LoadDataSheetTreeText(&root, 1);
    EXPECT_EQ(SheetState::DataSheetName, u("Untitle"));
    EXPECT_EQ(sheet->text(0), u("Untitle"));
    // The globals point into widgets that die with this function, so they are cleared to keep
    // later tests from reaching deleted objects.
    SheetState::DataSheetTreeObj = nullptr;
    SheetState::SheetNode = nullptr;
    SheetState::DataSheetName.clear();
}

// Repeats the tree and column checks on model-based views, where the texts have to go into the
// model, and then covers labels and absent targets.
TEST(TextTablesApply, ModelViewsLabelsAndMissingControls) {
    QWidget root;
    auto* tree = add<QTreeView>(&root, "DataSheetTree");
    QStandardItemModel model;
    auto* top = new QStandardItem("root");
    model.appendRow(top);
    top->appendRow(new QStandardItem("sheet"));
    tree->setModel(&model);
    auto* view = add<QTreeView>(&root, "MeasureView");
    QStandardItemModel columns(0, 3);
    view->setModel(&columns);
    auto* label = add<QLabel>(&root, "Label1");

    LoadDataSheetTreeText(&root, 1);
    EXPECT_EQ(top->text(), u("Data Sheet"));
    EXPECT_EQ(top->child(0)->text(), u("Untitle"));
    // The result counts texts actually written; entries for controls this root lacks, such as
    // cmdRefresh, do not add to it.
    EXPECT_EQ(ApplyTexts(&root, Loader::Data, 0), 3);
    EXPECT_EQ(columns.headerData(2, Qt::Horizontal).toString(), u("电压[V]"));

    // A label without a buddy shows the markers resolved, as a button would.
    const TextEntry amp[] = {{"Label1", Part::Caption, 0, "B&&W &Grid", "黑&&白"}};
    // Here the entries are passed directly in place of a loader. The doubled ampersand becomes one
    // and the single one is dropped, so "B&&W &Grid" reads "B&W Grid".
    ApplyTexts(&root, amp, 1);
    EXPECT_EQ(label->text(), u("B&W Grid"));
    // With a buddy, QLabel resolves the markers itself, so the text must now be stored with them
    // intact.
    label->setBuddy(view);
    ApplyTexts(&root, amp, 0);
    EXPECT_EQ(label->text(), u("黑&&白"));

    // Nothing named in the table exists: nothing is written and nothing fails.
    QWidget empty;
    EXPECT_EQ(ApplyTexts(&empty, Loader::RecordPlay, 1), 0);
    // A null root is accepted and counts as nothing written.
    EXPECT_EQ(ApplyTexts(nullptr, Loader::PaneMenu, 1), 0);
    // A pane that does not exist yet does not keep the other pane's menu from its texts.
    QWidget ctrlPane;
    auto* newCtrl = new QAction(u("&New Control File"), &ctrlPane);
    newCtrl->setObjectName("mnuNewCtrl");
    LoadPaneMenuText(nullptr, &ctrlPane, 0);
    EXPECT_EQ(newCtrl->text(), u("新建控制文件"));
}

namespace {

// Pixel counts for one strip: white is the status text and green the counter. The three position
// counts hold pixels outside the area their colour belongs to and should be 0.
struct Ink {
    int white = 0, green = 0, whiteLeftOf30 = 0, greenLeftOfCounter = 0, whiteRightOfCounter = 0;
};

Ink inkOf(const QImage& strip) {
    Ink ink;
    // The counter owns the last 70 pixels, so on the 320 pixel strip it starts at x = 250.
    const int counterX = strip.width() - 70;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            // Masks out the alpha byte so that the colours compare as plain RGB. Blended pixels at
            // glyph edges match neither colour and are not counted.
            const QRgb p = strip.pixel(x, y) & 0xFFFFFF;
            if (p == 0xFFFFFF) {
                ++ink.white;
                // Adds 1 when the condition holds. Despite the name, it also counts white in the
                // top 8 rows, so it covers both the left and the upper margin.
                ink.whiteLeftOf30 += x < 30 || y < 8;
                ink.whiteRightOfCounter += x >= counterX;
            } else if (p == 0x00FF00) {
                ++ink.green;
                // Green is likewise counted as misplaced when it lies in the top 8 rows, not just
                // when it is left of the counter.
                ink.greenLeftOfCounter += x < counterX || y < 8;
            }
        }
    return ink;
}

} // namespace

TEST(TextTablesStatusLine, RedrawnInTheNewLanguage) {
    QImage strip(320, 32, QImage::Format_RGB32);
    // Filled with red, which the drawing does not use, so leftovers from before the redraw can be
    // told from the new background.
    strip.fill(Qt::red);

    // The stored status is Chinese and the target is English: the call returns the translated
    // word, for the caller to keep, and paints it with the counter for 12 and 40.
    EXPECT_EQ(RenewRecordStatusLine(strip, Qt::black, QFont(), u("暂停"), 12, 40, 1), u("Pause"));
    Ink ink = inkOf(strip);
    EXPECT_GT(ink.white, 0);
    EXPECT_GT(ink.green, 0);
    EXPECT_EQ(ink.whiteLeftOf30, 0);
    EXPECT_EQ(ink.greenLeftOfCounter, 0);
    EXPECT_EQ(ink.whiteRightOfCounter, 0);
    EXPECT_EQ(strip.pixel(0, 0) & 0xFFFFFF, 0u); // cleared to the background

    // The hint of the language applied shows without a counter.
    EXPECT_EQ(
        RenewRecordStatusLine(strip, Qt::black, QFont(), u("Please open the waveform record file."), 1, 1, 0),
        u("请打开波形录制文件。"));
    ink = inkOf(strip);
    EXPECT_GT(ink.white, 0);
    // No green at all proves the counter was left out, and also that the redraw wiped the one
    // painted by the call before.
    EXPECT_EQ(ink.green, 0);

    // Another language code touches neither the text nor the strip.
    strip.fill(Qt::red);
    EXPECT_EQ(RenewRecordStatusLine(strip, Qt::black, QFont(), u("暂停"), 3, 4, 2), u("暂停"));
    // Still the red of the fill, so the strip was not even cleared.
    EXPECT_EQ(strip.pixel(100, 16) & 0xFFFFFF, 0xFF0000u);
}
