/*
 * Holds the Chinese and English texts of the windows as constant rows and writes them into live
 * widget trees. A loader name selects a table through Table(), TextOf() turns a row into the final
 * string, and ApplyTexts() finds the target objects by name and passes the string to the writer
 * for that kind of part. The Load... functions are thin calls into this path;
 * LoadDataSheetTreeText also reads and updates the sheet name and node kept in SheetState. The
 * record replay strip has its own path: its status word is translated by lookup and then drawn as
 * pixels, because there is no widget text to replace.
 */
#include "app/TextTables.h"

#include "sheet/SheetState.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <string_view>
#include <vector>

namespace TextTables {

namespace {

using P = Part;

// A row reads: object name, part, number, English, Chinese, and an optional tail. Captions carry
// number 0 because their writer takes no position. Changing a name here silently disconnects the
// row from its control, since a name that is not found is passed over.
const TextEntry mainMenu[] = {
    {"mnuFile", P::Caption, 0, "File", "文件"},
    {"mnuFileNew", P::Caption, 0, "New", "新建"},
    {"mnuFileOpen", P::Caption, 0, "Open...", "打开..."},
    {"mnuFileSaveDataSheet", P::Caption, 0, "Save Data Sheet", "保存数据文件"},
    {"mnuFileSaveCtrlFile", P::Caption, 0, "Save Controller", "保存控制器文件"},
    {"mnuFileSaveAll", P::Caption, 0, "Save All", "保存全部"},
    {"mnuFilePageSetup", P::Caption, 0, "Page Setup...", "打印设置..."},
    {"mnuRecentCtrlRoot", P::Caption, 0, "Recent Control File", "最近控制文件"},
    {"mnuRecentSheetRoot", P::Caption, 0, "Recent Data Sheet File", "最近数据文件"},
    {"mnuFileExit", P::Caption, 0, "Exit", "退出"},
    {"mnuView", P::Caption, 0, "View", "视图"},
    {"mnuViewToolbar", P::Caption, 0, "Toolbar", "工具栏"},
    {"mnuViewStatusBar", P::Caption, 0, "Status Bar", "状态栏"},
    {"mnuViewController", P::Caption, 0, "Show Controller", "显示控制器"},
    {"mnuViewDataBrowser", P::Caption, 0, "Show Data Browser", "显示浏览器"},
    {"mnuTools", P::Caption, 0, "Tools", "工具"},
    {"mnuToolsConnect", P::Caption, 0, "Connect to Oscilloscope", "连接示波器"},
    {"mnuToolsDisconnect", P::Caption, 0, "Disconnect", "断开连接"},
    {"mnuToolsOptions", P::Caption, 0, "Options...", "选项..."},
    {"mnuWindow", P::Caption, 0, "Window", "窗口"},
    {"mnuWindowCascade", P::Caption, 0, "Cascade", "叠放"},
    {"mnuWindowTileHorizontal", P::Caption, 0, "Tile Horizontal", "水平排列"},
    {"mnuWindowTileVertical", P::Caption, 0, "Tile Vertical", "垂直排列"},
    {"mnuWindowArrangeIcons", P::Caption, 0, "Arrange Icons", "排列图标"},
    {"mnuHelp", P::Caption, 0, "Help", "帮助"},
    {"mnuHelpContents", P::Caption, 0, "Contents", "内容"},
    {"mnuHelpAbout", P::Caption, 0, "About...", "关于..."},
    {"mnuHelpLanguage", P::Caption, 0, "Language", "语言"},
};

// Positions 4, 7, 10, 14 and 17 are separators.
const TextEntry mainToolbar[] = {
    {"tbToolBar_New", P::ToolTip, 1, "New", "新建"},
    {"tbToolBar_Open", P::ToolTip, 2, "Open", "打开"},
    {"tbToolBar_Save", P::ToolTip, 3, "Save All", "保存全部"},
    {"tbToolBar_Connect", P::ToolTip, 5, "Connect to Oscilloscope", "连接示波器"},
    {"tbToolBar_Disconnect", P::ToolTip, 6, "Disconnect", "断开连接"},
    {"tbToolBar_Controller", P::ToolTip, 8, "DSO Controller", "DSO控制器"},
    {"tbToolBar_DataBrowser", P::ToolTip, 9, "Data Browser ", "数据浏览器"},
    {"tbToolBar_AddNewWaveform", P::ToolTip, 11, "Add New Waveform ", "添加波形窗口"},
    {"tbToolBar_AddNewMeasure", P::ToolTip, 12, "Add New Measure ", "添加测量窗口"},
    {"tbToolBar_AddNewData", P::ToolTip, 13, "Add New Data ", "添加数据窗口"},
    {"tbToolBar_AddNewRecord", P::ToolTip, 15, "Add New Record ", "添加录制文件回放窗口"},
    {"tbToolBar_AddNewMemoryWaveform", P::ToolTip, 16, "Add New Memory Waveform ", "添加波形文件读取窗口"},
    {"tbToolBar_Options", P::ToolTip, 18, "Options", "选项"},
    {"picLED_OFF", P::ToolTip, 0, "Connection Status-[Disconnected]", "连接状态-[未连接]"},
    {"picLED_ON", P::ToolTip, 0, "Connection Status-[Connected]", "连接状态-[已连接]"},
};

// The Data Browser's menu first, then the Controller's.
const TextEntry paneMenu[] = {
    {"mnuNewDataSheet", P::Caption, 0, "&New Data Sheet", "新建数据浏览器"},
    {"mnuOpenDataSheet", P::Caption, 0, "&Open Data Sheet", "打开数据浏览器"},
    {"mnuSaveDataSheet", P::Caption, 0, "&Save Data Sheet", "保存数据浏览器"},
    {"mnuSaveDataSheetAs", P::Caption, 0, "Sa&ve Data Sheet As", "另存数据浏览器为"},
    {"mnuAddNew", P::Caption, 0, "&Add New", "添加新建"},
    {"mnuSorted", P::Caption, 0, "So&rted", "排序"},
    {"mnuAddNewWaveform", P::Caption, 0, "&Waveform", "波形窗口"},
    {"mnuAddNewMeasure", P::Caption, 0, "&Measure", "测量窗口"},
    {"mnuAddNewData", P::Caption, 0, "&Data", "数据窗口"},
    {"mnuAddNewPlayBack", P::Caption, 0, "&Record", "波形录制回放窗口"},
    {"mnuAddNewMemoryWave", P::Caption, 0, "M&emory waveform", "波形文件读取窗口"},
    {"mnuNewCtrl", P::Caption, 0, "&New Control File", "新建控制文件"},
    {"mnuOpenCtrl", P::Caption, 0, "&Open Control File", "打开控制文件"},
    {"mnuSaveCtrl", P::Caption, 0, "&Save Control File", "保存控制文件"},
    {"mnuSaveAsCtrl", P::Caption, 0, "Save Control File &As", "另存控制文件为"},
    {"mnuConnect", P::Caption, 0, "&Connect To DSO", "连接示波器"},
    {"mnuDisconnect", P::Caption, 0, "D&isconnect", "断开连接"},
    {"mnuUpload", P::Caption, 0, "&Upload", "上传"},
    {"mnuDownLoad", P::Caption, 0, "&Download", "下载"},
    {"mnuExpand", P::Caption, 0, "&Expand All", "展开全部节点"},
};

// Node 2 is the sheet node; its default name is the one the loader gives a sheet still so named.
const TextEntry dataSheetTree[] = {
    {"", P::WindowCaption, 0, "Data Sheet", "数据浏览器"},
    {"DataSheetTree", P::Node, 1, "Data Sheet", "数据浏览器"},
    {"DataSheetTree", P::Node, 2, "Untitle", "未标题"},
};

// One control may have several rows: cmdUpload gets its caption from one and its tool tip from
// another. The blanks inside the captions are part of the text and reach the button unchanged.
const TextEntry ctrlList[] = {
    {"", P::WindowCaption, 0, "DSO Controller", "DSO控制器"},
    {"cmdUpload", P::Caption, 0, "     Upload", "      上传 ."},
    {"cmdDownload", P::Caption, 0, "     Download", "      下载 ."},
    {"cmdUpload", P::ToolTip, 0, "Upload To Scope", "上传到仪器"},
    {"cmdDownload", P::ToolTip, 0, "Download To Software", "下载到软件"},
};

// The first row has no control name because a WindowCaption row goes to the root itself.
// NewOption_0 to NewOption_6 are looked up as seven separate objects.
const TextEntry newDoc[] = {
    {"", P::WindowCaption, 0, "New Document", "新建文档"},
    {"Frame1", P::Caption, 0, "File Type", "文件类型"},
    {"NewOption_0", P::Caption, 0, "Data Sheet", "数据浏览器"},
    {"NewOption_1", P::Caption, 0, "Controller", "控制器"},
    {"NewOption_2", P::Caption, 0, "Wave", "波形窗口"},
    {"NewOption_3", P::Caption, 0, "Measure", "测量窗口"},
    {"NewOption_4", P::Caption, 0, "Wave Data", "数据窗口"},
    {"NewOption_5", P::Caption, 0, "Record", "录制窗口"},
    {"NewOption_6", P::Caption, 0, "Memory Wave", "波形文件窗口"},
    {"cmdOK", P::Caption, 0, "OK", "确定"},
    {"cmdCancel", P::Caption, 0, "Cancel", "取消"},
};

// Frame1, NewOption_0 and NewOption_1 also occur in newDoc. The tables do not disturb one another
// because a lookup stays within the root passed to ApplyTexts.
const TextEntry openDoc[] = {
    {"", P::WindowCaption, 0, "Open Document", "打开文档"},
    {"Frame1", P::Caption, 0, "File Type", "文件类型"},
    {"NewOption_0", P::Caption, 0, "Data Sheet", "数据浏览器"},
    {"NewOption_1", P::Caption, 0, "Controller", "控制器"},
    {"cmdOK", P::Caption, 0, "OK", "确定"},
    {"cmdCancel", P::Caption, 0, "Cancel", "取消"},
};

// The link choice, the USB and GPIB frames and the address label read the same in both languages.
const TextEntry options[] = {
    {"", P::WindowCaption, 0, "Options", "选项"},
    {"tbsOptions", P::Tab, 1, "General", "常规"},
    {"tbsOptions", P::Tab, 2, "Refresh", "更新"},
    {"tbsOptions", P::Tab, 3, "Communication Setting", "通信设置"},
    {"cmdOK", P::Caption, 0, "OK", "确定"},
    {"cmdCancel", P::Caption, 0, "Cancel", "取消"},
    {"fraSample2", P::Caption, 0, "IO Selection", "IO选择"},
    {"fraSample1", P::Caption, 0, "Startup Option", "启动选项"},
    {"HardwareCheck", P::Caption, 0, "Startup Hardware Check", "设置硬件检查"},
    {"SheetStartLoadChk", P::Caption, 0, "Recent Data Sheet File Load", "最近的数据表装载"},
    {"CtrlStartLoadChk", P::Caption, 0, "Recent Control File Load", "最近的控制文件装载"},
    {"Frame3", P::Caption, 0, "Refresh", "更新"},
    {"Frame4", P::Caption, 0, "Time Setting", "时间设置"},
    {"OptRefreshType_0", P::Caption, 0, "Single", "单次"},
    {"OptRefreshType_1", P::Caption, 0, "Auto", "自动"},
    {"Label4", P::Caption, 0, "Interval", "时间间隔"},
    {"Frame2", P::Caption, 0, "RS232 Setting", "RS232 设置"},
    {"Label2", P::Caption, 0, "RS232 Port", "RS232 端口"},
    {"Label3", P::Caption, 0, "Baud Rate", "波特率"},
    {"Label6", P::Caption, 0, "Device", "设备号"},
    {"labCurDevice", P::Caption, 0, "Current Device:", "当前设备：", Tail::VisaResourceName},
};

// The button captions are padded with blanks while the tool tips of the same buttons are not, so
// the two sets cannot share one string.
const TextEntry vPanel[] = {
    {"", P::WindowCaption, 0, "Virtual Panel", "虚拟面板"},
    {"Frame3", P::Caption, 0, "Control", "控制"},
    {"Frame2", P::Caption, 0, "Output", "输出"},
    {"Display", P::Caption, 0, "Display", "显示"},
    {"cmdRun", P::Caption, 0, "Run", "运行  "},
    {"cmdStop", P::Caption, 0, "Stop", "停止  "},
    {"cmdExport", P::Caption, 0, "Export  ", "导出     "},
    {"cmdPrint", P::Caption, 0, "Print    ", "  打印    "},
    {"cmdPreview", P::Caption, 0, "      Preview", "      预览  "},
    {"cmdZoom", P::Caption, 0, "Zoom", " 缩放  "},
    {"cmdRun", P::ToolTip, 0, "Run", "运行"},
    {"cmdStop", P::ToolTip, 0, "Stop", "停止"},
    {"cmdExport", P::ToolTip, 0, "Export", "导出"},
    {"cmdPrint", P::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", P::ToolTip, 0, "Print Preview", "预览"},
};

// A single row: this loader changes the title and leaves the rest of the window as it is.
const TextEntry vKey[] = {
    {"", P::WindowCaption, 0, "Virtual Keyboard", "虚拟键盘"},
};

// There is no WindowCaption row, so applying this table leaves the title of the root alone.
const TextEntry ctrlAdjust[] = {
    {"OptVoltDiv_0", P::Caption, 0, "Coarse", "粗调"},
    {"OptVoltDiv_1", P::Caption, 0, "Fine", "微调"},
    {"cmdAdjustOK", P::Caption, 0, "OK", "确定"},
    {"cmdCancelAdjust", P::Caption, 0, "Cancel", "取消"},
};

// As in ctrlAdjust, the title of the root is not part of the table. Frame1 to Frame5 are group
// names that other tables use for different texts, so the table must be applied to its own window.
const TextEntry passFail[] = {
    {"Frame1", P::Caption, 0, "Pass | Fail Settings", "通过 | 失败设置"},
    {"Frame2", P::Caption, 0, "Select Measure Type", "选择测量参数"},
    {"EnabledChk", P::Caption, 0, "Enabled", "使能"},
    {"Frame3", P::Caption, 0, "Pass Range Settings", "通过参数范围设置"},
    {"Frame4", P::Caption, 0, "Under Limit Setting", "下限设置     "},
    {"Frame5", P::Caption, 0, "Over Limit Setting", "上限设置"},
    {"OKButton", P::Caption, 0, "OK", "确定"},
    {"CancelButton", P::Caption, 0, "Cancel", "取消"},
};

// These are macros rather than constants because the about table joins them to further text by
// placing string literals side by side, which works for literals but not for a const char*
// variable.
#define TM_COPYRIGHT_EN "Copyright (C) QUORL Technologies. All rights reserved."
#define TM_COPYRIGHT_ZH "版权所有 (C) QUORL Technologies。保留所有权利。"

// The version row ends in a blank because the tail is appended without a separator: "Version " and
// "00.01.06" give "Version 00.01.06".
const TextEntry splash[] = {
    {"lblVersion", P::Caption, 0, "Version ", "版本 ", Tail::Version},
    {"lblWarning", P::Caption, 0, TM_COPYRIGHT_EN, TM_COPYRIGHT_ZH},
};

// The box also carries the warning against copying, which its dialog lists among its texts.
const TextEntry about[] = {
    {"", P::WindowCaption, 0, "About Tracemonde", "关于 Tracemonde"},
    {"lblVersion", P::Caption, 0, "Version ", "版本 ", Tail::Version},
    {"lblDescription", P::Caption, 0,
     TM_COPYRIGHT_EN " For news about Tracemonde and other QUORL products, visit the QUORL web site.",
     TM_COPYRIGHT_ZH "有关 Tracemonde 及 QUORL 其他产品的最新信息，请访问 QUORL 网站。"},
    {"lblDisclaimer", P::Caption, 0,
     "Warning: this program is protected by copyright law and international treaties. Unauthorized "
     "reproduction or distribution of this program, or any portion of it, may result in severe civil "
     "and criminal penalties.",
     "警告：本程序受版权法和国际条约保护。未经授权复制或分发本程序或其任何部分，将可能导致严重的民事和刑事"
     "处罚。"},
    {"cmdOK", P::Caption, 0, "OK", "确定"},
    {"cmdSysInfo", P::Caption, 0, "System Info...", "系统信息..."},
};

#undef TM_COPYRIGHT_EN
#undef TM_COPYRIGHT_ZH

// The one-window loader's refresh label has five leading blanks in Chinese; the all-windows
// loader's has none.
const TextEntry wave[] = {
    {"cmdRefresh", P::Caption, 0, "     Refresh", "  更新 ."},
    {"Frame1", P::Caption, 0, "Refresh", "更新"},
    {"Frame2_0", P::Caption, 0, "Display", "显示"},
    {"Frame6", P::Caption, 0, "Zoom", "缩放"},
    {"BestFitChk", P::Caption, 0, "Best Fit", "适合"},
    {"OptionColor_0", P::Caption, 0, "Color", "彩色"},
    {"OptionColor_1", P::Caption, 0, "B&&W", "黑白"},
    {"GridCheck", P::Caption, 0, "Grid", "网格"},
    {"Frame2_2", P::Caption, 0, "Cursor", "光标"},
    {"ChkCursorX", P::Caption, 0, "CursorX", "光标X"},
    {"ChkCursorY", P::Caption, 0, "CursorY", "光标Y"},
    {"Frame2_1", P::Caption, 0, "Output", "输出"},
    {"cmdExport", P::Caption, 0, "Export", "导出 ."},
    {"cmdPrint", P::Caption, 0, "Print", "打印 ."},
    {"cmdPreview", P::Caption, 0, "     Preview", "         预览 ."},
    {"cmdRefresh", P::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", P::ToolTip, 0, "Output", "输出"},
    {"cmdPrint", P::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", P::ToolTip, 0, "Print Preview", "打印预览"},
    {"LblRefreshText", P::Caption, 0, "Refreshing", "     更新"},
};

// Derives the all-windows table from wave, so that a text changed in wave reaches both loaders.
// The table is built on the first call and kept for the rest of the program; Table() hands out a
// span over its storage, so the vector must not be changed or resized afterwards.
const std::vector<TextEntry>& allWave() {
    static const std::vector<TextEntry> table = [] {
        // Copies the rows, not the characters: the copies point at the same string literals, and
        // replacing a pointer in the copy leaves wave as it was.
        std::vector<TextEntry> t(std::begin(wave), std::end(wave));
        // The comparison goes through string_view so that the characters are compared; comparing
        // two const char* values would compare addresses.
        for (TextEntry& e : t)
            if (e.control == std::string_view("LblRefreshText")) e.chinese = "更新";
        return t;
    }();
    return table;
}

// Column numbers count from 1, so the row with number 3 sets the header of section 2. The blanks
// around the button captions are kept.
const TextEntry data[] = {
    {"cmdRefresh", P::Caption, 0, " Refresh", " 更新 ."},
    {"cmdExport", P::Caption, 0, "Export", "导出 ."},
    {"MeasureView", P::Column, 1, "NO.", "序号"},
    {"MeasureView", P::Column, 2, "Time[S]", "时间[S]"},
    {"MeasureView", P::Column, 3, "Voltage[V]", "电压[V]"},
    {"cmdRefresh", P::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", P::ToolTip, 0, "Output", "输出"},
};

// Column 5 is the highest number here. If MeasureView is a tree or table widget with fewer
// columns, writeColumn widens it to five while these rows are applied.
const TextEntry measure[] = {
    {"cmdRefresh", P::Caption, 0, " Refresh", " 更新 ."},
    {"cmdExport", P::Caption, 0, "Export", "导出 ."},
    {"cmdPassFailed", P::Caption, 0, "Pass | Fail  ", "通过 | 失败 .  "},
    {"MeasureView", P::Column, 1, "Type", "类型"},
    {"MeasureView", P::Column, 2, "Value", "值"},
    {"MeasureView", P::Column, 3, "Under Limit", "下限"},
    {"MeasureView", P::Column, 4, "Over Limit", "上限"},
    {"MeasureView", P::Column, 5, "Pass&Fail", "通过&失败"},
    {"cmdRefresh", P::ToolTip, 0, "Refresh Data(F5)", "更新数据(F5)"},
    {"cmdExport", P::ToolTip, 0, "Output", "输出"},
    {"cmdPassFailed", P::ToolTip, 0, "Pass&Fail", "通过&失败"},
};

// These are tool tips with number 0, so a name that is not found is simply skipped and the toolbar
// position lookup is not tried. The row for AresBtnPlay_6 stands before the one for AresBtnPlay_5;
// the order has no effect, as the rows write to different objects.
const TextEntry recordPlay[] = {
    {"cmdRun", P::ToolTip, 0, "Open record file", "打开波形录制文件"},
    {"FlatBttn4", P::ToolTip, 0, "Color", "彩色显示"},
    {"FlatBttn5", P::ToolTip, 0, "Mono Color", "单色显示"},
    {"FlatBttn1", P::ToolTip, 0, "Save to bitmap file", "保存为位图文件"},
    {"FlatBttn2", P::ToolTip, 0, "Print", "打印"},
    {"FlatBttn3", P::ToolTip, 0, "Print Preview", "打印预览"},
    {"AresBtnPlay_0", P::ToolTip, 0, "Replay", "开始回放"},
    {"AresBtnPlay_1", P::ToolTip, 0, "Pause", "暂停"},
    {"AresBtnPlay_2", P::ToolTip, 0, "Stop", "停止"},
    {"AresBtnPlay_3", P::ToolTip, 0, "Go to start", "指向第一帧"},
    {"AresBtnPlay_4", P::ToolTip, 0, "Go to end", "指向最后一帧"},
    {"AresBtnPlay_6", P::ToolTip, 0, "The last frame", "前一帧"},
    {"AresBtnPlay_5", P::ToolTip, 0, "Then next frame", "后一帧"},
    {"AresBtnPlay_7", P::ToolTip, 0, "Circulation and single replay", "循环或单次回放"},
    {"AresBtnDefaultTime", P::ToolTip, 0, "Default Time Interval Setting", "设置缺省时间间隔"},
};

// The same control name can mean something else in another window: FlatBttn1 opens a waveform file
// here but saves a bitmap in recordPlay. Pairing this table with the wrong root would therefore
// write misleading texts without any error.
const TextEntry memoryWave[] = {
    {"Frame1", P::Caption, 0, "Open", "打开"},
    {"FlatBttn1", P::Caption, 0, " File", "文件 ."},
    {"Frame2_0", P::Caption, 0, "Display", "显示"},
    {"Frame6", P::Caption, 0, "Zoom", "缩放"},
    {"OptionColor_0", P::Caption, 0, "Color", "彩色"},
    {"OptionColor_1", P::Caption, 0, "B&&W", "黑白"},
    {"GridCheck", P::Caption, 0, "Grid", "网格"},
    {"Frame2_2", P::Caption, 0, "Cursor", "光标"},
    {"ChkCursorX", P::Caption, 0, "CursorX", "光标X"},
    {"ChkCursorY", P::Caption, 0, "CursorY", "光标Y"},
    {"Frame2_1", P::Caption, 0, "Output", "输出"},
    {"FlatBttn4", P::Caption, 0, "       Bitmap", "       位图 ."},
    {"cmdPrint", P::Caption, 0, "       Print", "       打印 ."},
    {"cmdPreview", P::Caption, 0, "     Preview", "  预览 ."},
    {"Reset", P::Caption, 0, "Reset", "复位"},
    {"Label4", P::Caption, 0, "Time/Div", "时基"},
    {"FlatBttn1", P::ToolTip, 0, "Open waveform File", "打开波形文件"},
    {"FlatBttn3", P::ToolTip, 0, "Output CSV", "输出CSV文件"},
    {"FlatBttn4", P::ToolTip, 0, "Output Bitmap", "输出位图文件"},
    {"cmdPrint", P::ToolTip, 0, "Print", "打印"},
    {"cmdPreview", P::ToolTip, 0, "Print Preview", "打印预览"},
};

// One status word in both languages. The pointers refer to string literals in UTF-8, so nothing
// has to be freed.
struct StatusWord {
    const char* english;
    const char* chinese;
};
// The open-file hint must stay first, because RecordOpenFileHint takes it by index 0. The other
// words are found by comparing text, so their order does not matter.
const StatusWord recordStatusWords[] = {
    {"Please open the waveform record file.", "请打开波形录制文件。"},
    {"Replaying", "正在回放"},
    {"Pause", "暂停"},
    {"Stop", "停止"},
};

// The shared guard for language codes. Code after it can choose with "language == 1 ? english :
// chinese"; without the guard, a code such as 7 would fall into the Chinese branch.
bool isLanguage(int language) {
    return language == 0 || language == 1;
}

// A label without a buddy would show the markers; resolve them as a button would.
QString withoutAccessKeys(const QString& text) {
    // Copies the text without its markers: "&New" becomes "New" and "B&&W" becomes "B&W". A lone
    // ampersand at the very end is dropped, since nothing follows it.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&');
            // Steps over the second ampersand of the pair. Otherwise it would be examined again as
            // the start of a new marker, and "&&&&" would not come out as "&&".
            ++i;
        }
    }
    return out;
}

// Picks the setter by the runtime type of the object. The order of the tests matters: menus,
// buttons, group boxes and labels are all QWidgets, so the plain QWidget test must come last or it
// would catch them and set a window title instead of the visible text.
bool writeCaption(QObject* object, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(label->buddy() ? text : withoutAccessKeys(text));
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setWindowTitle(text);
    } else {
        // Reached for an object that is neither an action nor a widget, such as a layout that
        // happens to carry the name. Returning false keeps it out of the count of written texts.
        return false;
    }
    return true;
}

// QAction does not derive from QWidget, so the two tests cannot both match and their order is
// free.
bool writeToolTip(QObject* object, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(text);
    } else {
        return false;
    }
    return true;
}

// Table numbers count from 1 and Qt indexes from 0, so tab 3 is index 2. A number outside the
// existing tabs is refused; unlike writeColumn, this function does not add what is missing.
bool writeTab(QObject* object, int number, const QString& text) {
    const int index = number - 1;
    // QTabWidget contains a tab bar but is not one itself, so the two classes need separate
    // branches even though the calls look alike.
    if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        if (index < 0 || index >= tabs->count()) return false;
        tabs->setTabText(index, text);
    } else if (auto* bar = qobject_cast<QTabBar*>(object)) {
        if (index < 0 || index >= bar->count()) return false;
        bar->setTabText(index, text);
    } else {
        return false;
    }
    return true;
}

// Sets a column header, creating the column where the widget allows it. Tree and table widgets are
// widened as needed; for any other view the model decides whether it accepts the header, and its
// answer becomes the result.
bool writeColumn(QObject* object, int number, const QString& text) {
    const int column = number - 1;
    // Number 0, the value of rows without a position, gives -1 here and is refused before it can
    // reach Qt as a section index.
    if (column < 0) return false;
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        // Grows the tree just far enough: with two columns and column index 4, the count becomes
        // 5. Existing columns are left in place, and a tree that is already wide enough is not
        // resized.
        if (tree->columnCount() <= column) tree->setColumnCount(column + 1);
        tree->headerItem()->setText(column, text);
        return true;
    }
    if (auto* table = qobject_cast<QTableWidget*>(object)) {
        if (table->columnCount() <= column) table->setColumnCount(column + 1);
        // A table widget returns null for a header that has not been given an item yet, even when
        // the column exists. In that case a new item is installed, and the table takes ownership
        // of it.
        auto* item = table->horizontalHeaderItem(column);
        if (item)
            item->setText(text);
        else
            table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return true;
    }
    // This general branch has to follow the two above, because QTreeWidget and QTableWidget are
    // item views as well and would match here before they could be widened.
    if (auto* view = qobject_cast<QAbstractItemView*>(object); view && view->model())
        return view->model()->setHeaderData(column, Qt::Horizontal, text);
    return false;
}

// Renames one of two fixed places in a tree: the first top-level item or its first child. Other
// numbers are refused, and missing nodes are not created.
bool writeNode(QObject* object, int number, const QString& text) {
    if (number != 1 && number != 2) return false;
    if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
        // An empty tree gives null here, and an item without children gives null in the next step,
        // so the single check below covers both cases.
        QTreeWidgetItem* node = tree->topLevelItem(0);
        if (node && number == 2) node = node->child(0);
        if (!node) return false;
        node->setText(0, text);
        return true;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(object); view && view->model()) {
        QAbstractItemModel* model = view->model();
        // The model version of the same walk: an invalid index takes the place of the null
        // pointer, and the child is looked up in row 0, column 0 under the first node.
        QModelIndex node = model->index(0, 0);
        if (node.isValid() && number == 2) node = model->index(0, 0, node);
        // The validity test comes first so that setData is not called with an invalid index. A
        // model that does not accept the edit returns false, and the text is not counted.
        return node.isValid() && model->setData(node, text);
    }
    return false;
}

// The toolbar button of a position, for a toolbar whose buttons carry no names.
QObject* toolbarButtonAt(QWidget* root, int position) {
    // findChild searches below the root but does not consider the root itself, so a root that is
    // the toolbar has to be recognised by its own name.
    auto* bar = root->objectName() == QLatin1String("tbToolBar") ? qobject_cast<QToolBar*>(root)
                                                                 : root->findChild<QToolBar*>("tbToolBar");
    if (!bar || position < 1) return nullptr;
    const QList<QAction*> actions = bar->actions();
    // Separators are actions too and take up a position. In the main toolbar, position 5 (Connect)
    // is actions[4], because the separator at position 4 occupies actions[3].
    return position <= actions.size() ? actions[position - 1] : nullptr;
}

// Collects the matches at any depth, not just the first, so that two objects with one name both
// receive the text. findChildren leaves out the root, which is therefore added by hand, in front.
QList<QObject*> objectsNamed(QWidget* root, const QString& name) {
    QList<QObject*> found = root->findChildren<QObject*>(name);
    if (root->objectName() == name) found.prepend(root);
    return found;
}

// Sets the title on the root and also on a dock or MDI frame around it, since the frame shows a
// title of its own. The result is 1 even when two titles are set, because it counts as one text.
int writeWindowCaption(QWidget* root, const QString& text) {
    root->setWindowTitle(text);
    QWidget* frame = root->parentWidget();
    // A top-level root has no parent. qobject_cast returns null for a null pointer, so the
    // condition is then false and frame is not used.
    if (qobject_cast<QDockWidget*>(frame) || qobject_cast<QMdiSubWindow*>(frame)) frame->setWindowTitle(text);
    return 1;
}

} // namespace

// Returns a view of the rows without copying them. The view stays valid after the call because the
// arrays and the vector behind AllWave have static lifetime. A new Loader value needs a case here,
// or it ends in the empty table below.
std::span<const TextEntry> Table(Loader loader) {
    switch (loader) {
    case Loader::MainMenu:
        return mainMenu;
    case Loader::MainToolbar:
        return mainToolbar;
    case Loader::PaneMenu:
        return paneMenu;
    case Loader::DataSheetTree:
        return dataSheetTree;
    case Loader::CtrlList:
        return ctrlList;
    case Loader::NewDoc:
        return newDoc;
    case Loader::OpenDoc:
        return openDoc;
    case Loader::Options:
        return options;
    case Loader::VPanel:
        return vPanel;
    case Loader::VKey:
        return vKey;
    case Loader::CtrlAdjust:
        return ctrlAdjust;
    case Loader::PassFail:
        return passFail;
    case Loader::Splash:
        return splash;
    case Loader::About:
        return about;
    case Loader::Wave:
        return wave;
    case Loader::AllWave:
        return allWave();
    case Loader::Data:
        return data;
    case Loader::Measure:
        return measure;
    case Loader::RecordPlay:
        return recordPlay;
    case Loader::MemoryWave:
        return memoryWave;
    }
    // Reached for a value without a case above. An empty span makes ApplyTexts write nothing and
    // return 0.
    return {};
}

// Builds the string for a row at the moment of the call, so a changed resource name appears the
// next time the texts are applied. An empty result also stands for an unknown language, which is
// why ApplyTexts checks the language itself before it writes.
QString TextOf(const TextEntry& entry, int language, const QString& visaResourceName) {
    if (!isLanguage(language)) return {};
    QString text = QString::fromUtf8(language == 1 ? entry.english : entry.chinese);
    switch (entry.tail) {
    case Tail::None:
        break;
    case Tail::VisaResourceName:
        // Joined without a blank: with "ASRL1::INSTR" the English text becomes "Current
        // Device:ASRL1::INSTR". An empty resource name leaves just the label.
        text += visaResourceName;
        break;
    case Tail::Version:
        text += QLatin1String(Version);
        break;
    }
    return text;
}

// Works through the rows in order: compose the text, find the targets, and let the writer for the
// part set it. Applying a table again in another language replaces the earlier texts, because rows
// hold complete texts and nothing is read back from the widgets.
int ApplyTexts(QWidget* root, std::span<const TextEntry> table, int language,
               const QString& visaResourceName) {
    // The language is tested before the loop because TextOf returns an empty string for an unknown
    // one, and writing that would blank the captions instead of leaving them unchanged.
    if (!root || !isLanguage(language)) return 0;
    int written = 0;
    for (const TextEntry& entry : table) {
        const QString text = TextOf(entry, language, visaResourceName);
        if (entry.part == Part::WindowCaption) {
            // Handled before the name lookup, since the target is the root and the row has no
            // object name.
            written += writeWindowCaption(root, text);
            continue;
        }
        QList<QObject*> targets = objectsNamed(root, QString::fromLatin1(entry.control));
        // The position is a fallback for tool tips whose name matched nothing. The two connection
        // light rows carry number 0, so they are skipped when their objects are absent rather than
        // landing on a toolbar button.
        if (targets.isEmpty() && entry.part == Part::ToolTip && entry.number > 0)
            if (QObject* button = toolbarButtonAt(root, entry.number)) targets.append(button);
        // The targets are written independently: one that refuses the text does not stop the
        // others, and the count grows by the successful writes alone.
        for (QObject* target : targets) {
            bool ok = false;
            switch (entry.part) {
            case Part::Caption:
                ok = writeCaption(target, text);
                break;
            case Part::ToolTip:
                ok = writeToolTip(target, text);
                break;
            case Part::Tab:
                ok = writeTab(target, entry.number, text);
                break;
            case Part::Column:
                ok = writeColumn(target, entry.number, text);
                break;
            case Part::Node:
                ok = writeNode(target, entry.number, text);
                break;
            // Already dealt with above the lookup; the case is here so that the switch covers the
            // whole enumeration.
            case Part::WindowCaption:
                break;
            }
            written += ok ? 1 : 0;
        }
    }
    return written;
}

// The overload for a named table; the null window and unknown language checks happen in the call
// it forwards to.
int ApplyTexts(QWidget* root, Loader loader, int language, const QString& visaResourceName) {
    return ApplyTexts(root, Table(loader), language, visaResourceName);
}

// Like the other thin loaders, this ignores the count, so a window that has just some of the named
// controls is not treated as an error.
void LoadMainMenuText(QWidget* mainWindow, int language) {
    ApplyTexts(mainWindow, Loader::MainMenu, language);
}
void LoadMainToolbarText(QWidget* mainWindow, int language) {
    ApplyTexts(mainWindow, Loader::MainToolbar, language);
}
// Both panes get the whole table. Each lookup is limited to its own pane, so the rows for the
// other pane's menu find nothing there and are passed over.
void LoadPaneMenuText(QWidget* dataSheetPane, QWidget* ctrlPane, int language) {
    ApplyTexts(dataSheetPane, Loader::PaneMenu, language);
    ApplyTexts(ctrlPane, Loader::PaneMenu, language);
}
void LoadDataSheetTreeText(QWidget* dataSheetPane, int language) {
    // ApplyTexts would ignore an unknown language by itself, but the name handling below would
    // not: its choice falls to Chinese for anything other than 1.
    if (language != 0 && language != 1) return;
    ApplyTexts(dataSheetPane, Loader::DataSheetTree, language);
    // The table gives the sheet node the default name; a sheet the user named keeps its name, and a
    // sheet with the default name takes it in the new language.
    const QString english = QString::fromUtf8(dataSheetTree[2].english);
    // Index 2 is the sheet node's row. Rows must not be inserted before it or reordered without
    // changing this index, or the wrong text would be taken for the default name.
    const QString chinese = QString::fromUtf8(dataSheetTree[2].chinese);
    // A reference, so the assignment below changes the shared sheet name itself and not a local
    // copy.
    QString& name = SheetState::DataSheetName;
    // With language 0, "Untitle" becomes "未标题", while a name such as "Run 7" matches neither
    // default and stays. Comparing with both languages also makes a repeated call in the same
    // language harmless.
    if (name == english || name == chinese) name = language == 1 ? english : chinese;
    // Must come after ApplyTexts, which has just written the default name over the node. Writing
    // the name again here brings a user's own sheet name back. Both pointers may be null, in which
    // case the step is skipped.
    if (SheetState::SheetNode && SheetState::DataSheetTreeObj) {
        const QTreeWidget* tree = SheetState::DataSheetTreeObj;
        // Writes the name only when the node belongs to the recorded tree; a node that is in no
        // tree or in another one is left alone.
        if (SheetState::SheetNode->treeWidget() == tree) SheetState::SheetNode->setText(0, name);
    }
}
void LoadCtrlListText(QWidget* ctrlPane, int language) {
    ApplyTexts(ctrlPane, Loader::CtrlList, language);
}
void LoadNewDocText(QWidget* dialog, int language) {
    ApplyTexts(dialog, Loader::NewDoc, language);
}
void LoadOpenDocText(QWidget* dialog, int language) {
    ApplyTexts(dialog, Loader::OpenDoc, language);
}
// The resource name is needed for the current-device row; the other rows have no tail and ignore
// it.
void LoadOptionsText(QWidget* dialog, int language, const QString& visaResourceName) {
    ApplyTexts(dialog, Loader::Options, language, visaResourceName);
}
void LoadVPanelText(QWidget* window, int language) {
    ApplyTexts(window, Loader::VPanel, language);
}
void LoadVKeyText(QWidget* window, int language) {
    ApplyTexts(window, Loader::VKey, language);
}
void LoadCtrlAdjustText(QWidget* dialog, int language) {
    ApplyTexts(dialog, Loader::CtrlAdjust, language);
}
void LoadPassFailText(QWidget* dialog, int language) {
    ApplyTexts(dialog, Loader::PassFail, language);
}
void LoadSplashText(QWidget* splash, int language) {
    ApplyTexts(splash, Loader::Splash, language);
}
void LoadAboutText(QWidget* dialog, int language) {
    ApplyTexts(dialog, Loader::About, language);
}

// Looks the status up among the words of the other language and returns its partner: "暂停" with
// language 1 gives "Pause". A status already in the requested language matches nothing and comes
// back unchanged, so calling this twice does no harm. The match is exact, including the full stop
// of the hint.
QString TranslateRecordStatus(const QString& status, int language) {
    if (!isLanguage(language)) return status;
    for (const StatusWord& word : recordStatusWords) {
        const char* other = language == 1 ? word.chinese : word.english;
        if (status == QString::fromUtf8(other))
            return QString::fromUtf8(language == 1 ? word.english : word.chinese);
    }
    return status;
}

// Takes the hint from the same list that TranslateRecordStatus uses, so a translated hint compares
// equal to this result. RenewRecordStatusLine relies on that.
QString RecordOpenFileHint(int language) {
    if (!isLanguage(language)) return {};
    return QString::fromUtf8(language == 1 ? recordStatusWords[0].english : recordStatusWords[0].chinese);
}

// Redraws the whole strip from its arguments and keeps no state between calls. The caller's image
// is changed in place; it must have a size and a format that QPainter can draw on.
void DrawRecordStatusLine(QImage& strip, const QColor& background, const QFont& font, const QString& status,
                          int currentFrame, int frameCount, bool withCounter) {
    // Erases the previous word and counter first. Without this, a shorter status would leave the
    // end of the longer one visible behind it.
    strip.fill(background);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // The font arrives as a const reference, so the bold, unsmoothed variant is made on a copy.
    QFont bold = font;
    bold.setBold(true);
    bold.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(bold);
    // drawText places text by its baseline, while the layout is given by the top edge. Adding the
    // ascent converts one to the other: an ascent of 12 puts the baseline at 20 and the top of the
    // text at 8. The bold font must be measured, since it is the one being drawn.
    const int baseline = 8 + QFontMetrics(bold).ascent();
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(30, baseline, status);
    if (!withCounter) return;
    painter.setPen(QColor(0, 255, 0));
    // The counter is placed from the right edge, so it follows the width of the strip: at 300
    // pixels it starts at 230. Frame 3 of 120 reads "3/120".
    painter.drawText(strip.width() - 70, baseline,
                     QString::number(currentFrame) + QLatin1Char('/') + QString::number(frameCount));
}

// Translates the status and redraws the strip in one step, so that the stored word and the picture
// agree. The caller has to keep the returned text, because a later language change starts from it.
QString RenewRecordStatusLine(QImage& strip, const QColor& background, const QFont& font,
                              const QString& status, int currentFrame, int frameCount, int language) {
    // Leaves before anything is drawn, so both the status and the pixels stay as they were.
    if (!isLanguage(language)) return status;
    const QString translated = TranslateRecordStatus(status, language);
    // The hint test uses the translated status, because the hint it is compared with is in the new
    // language. While the hint is shown no counter is drawn; with "Stop" or any other text the
    // counter appears.
    DrawRecordStatusLine(strip, background, font, translated, currentFrame, frameCount,
                         translated != RecordOpenFileHint(language));
    return translated;
}

} // namespace TextTables
