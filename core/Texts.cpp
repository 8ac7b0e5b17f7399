/*
 * Fills two global text tables, MessageText and DisplayText, with English or Chinese words that
 * the rest of the program picks by fixed index, and switches the translation of Qt's own texts to
 * match. Three loaders share DisplayText, each writing its own entries, so they can run in any
 * order, and again whenever the language changes. The setting words sit in one constant array,
 * which both fills the table and answers single lookups in a language of the caller's choice.
 */
#include "core/Texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace Lang {

// The functions here go by their language argument and neither read nor set this, so changing it
// alone leaves the tables and Qt's texts in the former language.
int UILanguage = 0;
// The entries are empty strings until LoadMessageText runs. SaveQuestion::messageIndex is an index
// into this table, so renumbering a message means changing its users too.
std::array<QString, 35> MessageText;
// Shared out by index: LoadCtrlLabelTable writes 0 to 85 and 143 to 144, LoadSettingWordTable 86
// to 142, LoadMeasureNameTable 145 to 162. Together they cover all 163 entries.
std::array<QString, 163> DisplayText;

namespace {

// Both texts are UTF-8 and are decoded only when a row is used. The index is stored in each row,
// so a table may leave gaps.
struct Pair {
    int index;
    const char* english;
    const char* chinese;
};

// Writes the column of the language into the table; any other code writes nothing.
template <std::size_t N>
void fill(std::array<QString, N>& table, std::initializer_list<Pair> rows, int language) {
    // With an unknown code the table keeps the language it had rather than going blank. The row
    // indexes are not checked against N, so each must be below the table's size.
    if (language != Chinese && language != English) return;
    for (const Pair& row : rows)
        table[row.index] = QString::fromUtf8(language == English ? row.english : row.chinese);
}

} // namespace

// There are no rows for 16 and 17, so those entries stay as they were. Some English texts end in a
// space because the caller appends to them: AskSaveQuestion puts the path straight behind its
// message, so without the space in 32 or 33 the path would touch the question mark.
void LoadMessageText(int language) {
    fill(MessageText,
         {
             {0, "The version of the DSO must be higher than ", "DSO 版本必须高于"},
             {1, "Current Version is ", "当前版本是"},
             {2, "Please contact QUORL through its web site for an update.",
              "请通过QUORL公司网站与我们联系以获取更新。"},
             {3, "Device not found!", "设备未找到!"},
             {4, "Connect to Oscilloscope", "连接示波器"},
             {5, "Add 'mnuViewRefresh_Click' code", "添加'mnuViewRefresh_Click'代码！"},
             {6, "System Information Is Unavailable At This Time!", "该时刻系统信息不可得到！"},
             {7, "Please Connect Oscilloscope First!", "请首先连接示波器！"},
             {8, "This Item Query Only!", "该项仅可被查询！"},
             {9, "Enter number only!", "只可输入数字！"},
             {10, "Name of Root Can't Change!", "根目录名称不可被修改！"},
             {11, "Invalid Zoom Factor!", "无效缩放因子！"},
             {12, "Data Sheet File Format is Invaild !", "数据文件格式无效！"},
             {13, "Exceed maximum file numbers limit!", "超过最大可创建文件数目上限！"},
             {14, "Please Open or Creat a Data Sheet First!", "请首先打开或创建一个数据浏览器"},
             {15, "File Format is Invaild !", "文件格式无效！"},
             {18, "Can't Connect to Device!", "不能连接设备！"},
             {19, "Device Init", "设备初始化"},
             {20, "Device Send Message", "设备传送信息"},
             {21, "Device Read Message", "设备读取信息"},
             {22, "Read Device time out!", "读设备超时！"},
             {23, "Can't Read data from Device!", "不能读取设备数据！"},
             {24, "Invalid Numeric!", "无效数值！"},
             {25, "File utility fail!", "文件操作失败！"},
             {26, "The channel's data is invalid!", "通道数据无效！"},
             {27, "The file format is error!", "文件格式错误！"},
             {28, "Invalid waveform data!", "无效波形数据！"},
             {29, "RS232 Init", "RS232初始化"},
             {30, "Invalid port number!", "无效端口数!"},
             {31, "RS232 Send Message", "RS232发送信息"},
             {32, "Save the changes to the Data Sheet File? ", "是否保存对数据浏览器文件的更改？"},
             {33, "Save the changes to the Control File? ", "是否保存对控制器文件的更改？"},
             {34, "Position at limit！", "位置到极限！"},
         },
         language);
}

// Equal English words do not make entries interchangeable: 5 and 79 both read "Display" but differ
// in Chinese, so each place must keep its own index.
void LoadCtrlLabelTable(int language) {
    // Channel names, pattern levels and logic-analyser names read the same in both languages.
    static constexpr std::pair<int, const char*> same[] = {
        {6, "CH1"},  {7, "CH2"},     {14, "LA"},    {42, "H"},      {43, "L"},   {44, "X"},  {47, "D15"},
        {48, "D14"}, {49, "D13"},    {50, "D12"},   {51, "D11"},    {52, "D10"}, {53, "D9"}, {54, "D8"},
        {55, "D7"},  {56, "D6"},     {57, "D5"},    {58, "D4"},     {59, "D3"},  {60, "D2"}, {61, "D1"},
        {62, "D0"},  {63, "D15-D8"}, {64, "D7-D0"}, {65, "D15-D0"},
    };
    // This runs before fill looks at the language, so these entries are written even for a code
    // that fill ignores. Latin-1 decoding is enough because the names are plain ASCII.
    for (const auto& [index, text] : same)
        DisplayText[index] = QString::fromLatin1(text);

    fill(DisplayText,
         {
             {0, "Running Control", "运行控制"},
             {1, "Run|Stop", "运行|停止"},
             {2, "Auto Set", "自动设置"},
             {3, "Set Trig to 50%", "触发电平至50%"},
             {4, "Force Trigger", "强制触发"},
             {5, "Display", "显示"},
             {8, "Volt/Div", "档位"},
             {9, "Offset", "偏移"},
             {10, "Coupling", "耦合"},
             {11, "BW Limit", "带宽限制"},
             {12, "Probe", "探头"},
             {13, "Invert", "反相"},
             {15, "Channel", "通道设置"},
             {16, "Position", "位置"},
             {17, "Reset", "复位"},
             {18, "Threshold", "门限类型"},
             {19, "Size", "波形大小"},
             {20, "Time Base", "水平系统"},
             {21, "Time/Div", "时基"},
             {22, "Delay", "位移"},
             {23, "Holdoff", "触发释抑"},
             {24, "Memory Size", "内存大小"},
             {25, "Format", "模式"},
             {26, "Trigger", "触发系统"},
             {27, "Method", "触发模式"},
             {28, "Source", "信源选择"},
             {29, "Slope", "边沿类型"},
             {30, "Mode", "触发方式"},
             {31, "Polarity", "视频极性"},
             {32, "Sync", "同步"},
             {33, "Line number", "指定行"},
             {34, "Video Standard", "视频标准"},
             {35, "Pulse mode", "脉宽模式"},
             {36, "Pulse width", "脉冲宽度"},
             {37, "Slope mode", "斜率条件"},
             {38, "Slope time", "斜率时间"},
             {39, "Slope Window", "垂直窗"},
             {40, "Trig type", "触发类型"},
             {41, "Code", "码型"},
             {45, "Rising", "上升沿"},
             {46, "Falling", "下降沿"},
             {66, "Qualifier", "限定符"},
             {67, "Duration time", "持续时间"},
             {68, "Level", "触发电平"},
             {69, "LevelA", "触发电平A"},
             {70, "LevelB", "触发电平B"},
             {71, "Sensitivity", "触发灵敏度"},
             {72, "Acquire", "采样系统"},
             {73, "Sampling Mode", "采样方式"},
             {74, "Persistence", "持续"},
             {75, "Acquisition", "获取方式"},
             {76, "Averages", "平均次数"},
             {77, "Intensity", "亮度"},
             {78, "Anti-aliasing", "Anti-aliasing"},
             {79, "Display", "显示系统"},
             {80, "Type", "显示类型"},
             {81, "Persist", "波形保持"},
             {82, "Grid", "网格"},
             {83, "Clear", "清除显示"},
             {84, "Virtual Keyboard", "虚拟系统"},
             {85, "Virtual Panel", "虚拟面板"},
             {143, "Untitle", "未标题"},
             {144, "Data Sheet", "数据浏览器"},
         },
         language);
}

namespace {

// The setting words, entries 86 to 142, in index order.
constexpr Pair settingWords[] = {
    {86, "RUN", "运行"},
    {87, "STOP", "停止"},
    {88, "ON", "打开"},
    {89, "OFF", "关闭"},
    {90, "USER", "用户定义"},
    {91, "BIG", "大"},
    {92, "SMALL", "小"},
    {93, "EDGE", "边沿触发"},
    {94, "PULSE", "脉宽触发"},
    {95, "VIDEO", "视频触发"},
    {96, "SLOPE", "斜率触发"},
    {97, "ALTERNATIVE", "交替触发"},
    {98, "PATTERN", "码型触发"},
    {99, "DURATION", "持续时间触发"},
    {100, "AC", "市电"},
    {101, "AC", "交流"},
    {102, "DC", "直流"},
    {103, "LF", "低频抑制"},
    {104, "HF", "高频抑制"},
    {105, "GND", "接地"},
    {106, "AUTO", "自动"},
    {107, "NORMAL", "普通"},
    {108, "SINGLE", "单次"},
    {109, "RISING", "上升沿"},
    {110, "FALLING", "下降沿"},
    {111, "ALTERNATION", "上升&下降沿"},
    {112, "+Less Than", "正脉宽小于"},
    {113, "-Less Than", "负脉宽小于"},
    {114, "+Greater Than", "正脉宽大于"},
    {115, "-Greater Than", "负脉宽大于"},
    {116, "+Equal", "正脉宽等于"},
    {117, "-Equal", "负脉宽等于"},
    {118, "POSITIVE", "正极性"},
    {119, "NEGATIVE", "负极性"},
    {120, "ALLlines", "所有行"},
    {121, "LINE", "指定行"},
    {122, "ODDfield", "奇数场"},
    {123, "EVENfield", "偶数场"},
    {124, "+Less Than", "上升沿小于"},
    {125, "-Less Than", "下降沿小于"},
    {126, "+Greater Than", "上升沿大于"},
    {127, "-Greater Than", "下降沿大于"},
    {128, "+Equal", "上升沿等于"},
    {129, "-Equal", "下降沿等于"},
    {130, "Less Than", "小于"},
    {131, "Greater Than", "大于"},
    {132, "Equal", "等于"},
    {133, "REAL_TIME", "实时采样"},
    {134, "EQUAL_TIME", "等效采样"},
    {135, "NORMAL", "普通"},
    {136, "PEAKDETECT", "峰值检测"},
    {137, "AVERAGE", "平均"},
    {138, "VECTORS", "矢量"},
    {139, "DOTS", "点"},
    {140, "FULL", "完全"},
    {141, "HALF", "半网格"},
    {142, "NONE", "无"},
};
// SettingWordText finds a row by subtracting the first index, so the rows must run from 86 without
// a gap: 142 - 86 + 1 = 57. The check sees only the count and the last index; the order in between
// has to be kept by hand.
static_assert(std::size(settingWords) == 57 && settingWords[56].index == 142);

} // namespace

// Loops by itself because fill takes an initializer_list, while these rows are a named array that
// SettingWordText reads as well.
void LoadSettingWordTable(int language) {
    if (language != Chinese && language != English) return;
    for (const Pair& row : settingWords)
        DisplayText[static_cast<std::size_t>(row.index)] =
            QString::fromUtf8(language == English ? row.english : row.chinese);
}

// Gives a setting word in either language without touching DisplayText, whichever language is
// loaded there. An entry outside the setting words, or an unknown language, gives an empty string.
QString SettingWordText(int entry, int language) {
    constexpr int first = settingWords[0].index;
    // The upper bound is 86 + 57 = 143, so 142 is the last entry accepted. Entry 101 passes and
    // reads row 101 - 86 = 15, "AC" in English.
    if (entry < first || entry >= first + int(std::size(settingWords))) return {};
    if (language != Chinese && language != English) return {};
    const Pair& row = settingWords[entry - first];
    return QString::fromUtf8(language == English ? row.english : row.chinese);
}

// Entry 162 is the last one DisplayText has room for, so a further name needs a larger array, in
// the header's declaration too.
void LoadMeasureNameTable(int language) {
    fill(DisplayText,
         {
             {145, "Vpp", "峰峰值"},
             {146, "Vmax", "最大值"},
             {147, "Vmin", "最小值"},
             {148, "Vavg", "平均值"},
             {149, "Vamp", "幅度"},
             {150, "Vrms", "均方根值"},
             {151, "Vtop", "顶端值"},
             {152, "Vbase", "底端值"},
             {153, "Vpre", "预冲"},
             {154, "Vover", "过冲"},
             {155, "Frequency", "频率"},
             {156, "Period", "周期"},
             {157, "Rise Time", "上升时间"},
             {158, "Fall Time", "下降时间"},
             {159, "Pulse Width+", "正脉宽"},
             {160, "Pulse Width-", "负脉宽"},
             {161, "Duty+", "正占空比"},
             {162, "Duty-", "负占空比"},
         },
         language);
}

// Returns false only when Chinese is asked for and there is no application object yet or Qt's
// translation file does not load. An unknown code returns true and leaves the present translator
// as it is.
bool LoadQtTranslations(int language) {
    // The application owns the translator and deletes it when it goes. The QPointer then turns
    // null, so a later call does not use a dead object.
    static QPointer<QTranslator> chinese;
    if (language == English) {
        // Qt's built-in texts are English, so taking the translator away is enough. The object
        // itself is kept, and a return to Chinese does not load the file again.
        if (chinese) QCoreApplication::removeTranslator(chinese);
        return true;
    }
    // Two cases share this return: an unknown language gives true, Chinese without an application
    // object gives false, as there is nothing to own the translator.
    if (language != Chinese || !QCoreApplication::instance()) return language != Chinese;
    if (!chinese) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // The static pointer is set only after a successful load, so a failure leaves it null
            // and the next call for Chinese tries the file again.
            delete t;
            return false;
        }
        chinese = t;
    }
    // Installed once, however often Chinese is chosen, so one removal takes it away again.
    QCoreApplication::removeTranslator(chinese);
    QCoreApplication::installTranslator(chinese);
    return true;
}

} // namespace Lang
