// Activation of a Controller item: the path split into its labels, the reset of the item editor,
// the dispatch on the group label and what every item of every group opens or does.
#include "controller/CtrlEditing.h"

#include "controller/CtrlActions.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlTree.h"
#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"

namespace CtrlState {

QString CtrlItemKey = QStringLiteral(" ");
std::uint8_t AdjustTarget = 0;
int CH1VoltDivStep = 0;
int CH2VoltDivStep = 0;

std::function<void(CtrlEditor&)> showCtrlDialog;
std::function<void(AdjustEditor&)> showCtrlDialogAdjust;
std::function<void(bool)> openVirtualPanel;
std::function<QString(const QString&, const QString&)> divToSourceVolts;
std::function<QString(const LaTexts&, std::uint8_t)> patternCommandValue;
std::function<bool(const QString&, LaTexts&)> parsePatternReply;
std::function<void(QWidget*, int)> loadCtrlAdjustText;

namespace {

const QString& W(int entry) {
    return Lang::DisplayText[static_cast<std::size_t>(entry)];
}

QStringList words(std::initializer_list<int> entries) {
    QStringList out;
    for (int e : entries)
        out << W(e);
    return out;
}

bool activationRunning = false;

void filledList(CtrlEditor& e, const QString& caption, void (*fill)(CtrlEditor&), const QString& value,
                const QString& key);

// The editor of this activation, so the unload of the pane can find what is open.
void showEditor(CtrlEditor& e) {
    if (showCtrlDialog) showCtrlDialog(e);
}

void listItem(CtrlEditor& e, const QString& caption, const QStringList& choices, const QString& value,
              const QString& key) {
    e.caption = caption;
    e.choices.clear();
    e.choices << choices;
    SetComboText(e, value);
    CtrlItemKey = key;
    showEditor(e);
}

// A number item: the list hidden, the box with the value, the unit buttons of the unit.
void numberItem(CtrlEditor& e, const QString& caption, const QString& boxText, bool volts,
                const QString& key) {
    e.caption = caption;
    e.comboVisible = false;
    e.inputVisible = true;
    if (volts)
        e.unitVisible[4] = true;
    else
        for (int i = 0; i < 4; ++i)
            e.unitVisible[i] = true;
    e.input = boxText;
    CtrlItemKey = key;
    showEditor(e);
}

void timeItem(CtrlEditor& e, const QString& caption, const QString& value, const QString& key) {
    // A value without a readable time gives an empty box.
    numberItem(e, caption, TimeToSciText(value), false, key);
}

QStringList numbers(int first, int last) {
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << QString::number(n);
    return out;
}

void adjustItem(const QString& caption, int channel, const QString& value) {
    AdjustEditor a;
    a.caption = caption;
    AdjustTarget = static_cast<std::uint8_t>(channel);
    const int mode = channel == 0 ? CH1VoltDivStep : CH2VoltDivStep;
    a.option = mode == 0 ? 0 : 1;
    OptVoltDiv_Click(a.option);
    a.value = value;
    if (showCtrlDialogAdjust) showCtrlDialogAdjust(a);
}

// CH1 and CH2 groups.
void channelBranch(CtrlEditor& e, const CtrlPathParts& p, int channel) {
    const QString& g = W(channel == 0 ? 6 : 7);
    const QString& label = p.second;
    if (label == W(5))
        listItem(e, W(5), words({88, 89}), p.value, g + W(5));
    else if (label == W(8))
        adjustItem(label, channel, p.value);
    else if (label == W(9)) {
        // The box holds volts as a plain number; an unreadable value gives 0.
        double v = ParseVolt(p.value);
        if (!LinkValues::ValueValid) v = 0;
        numberItem(e, W(9), Num::numberText(v), true, g + W(9));
    } else if (label == W(10))
        listItem(e, W(10), words({102, 101, 105}), p.value, g + W(10));
    else if (label == W(11))
        listItem(e, W(11), words({88, 89}), p.value, g + W(11));
    else if (label == W(12))
        listItem(e, W(12),
                 {QStringLiteral("1X"), QStringLiteral("5X"), QStringLiteral("10X"), QStringLiteral("50X"),
                  QStringLiteral("100X"), QStringLiteral("500X"), QStringLiteral("1000X")},
                 p.value, g + W(12));
}

// The level in the number box of a user threshold: the stored text shortened from its end until
// what is left is a number (empty when nothing is).
QString userLevelText(QString stored) {
    while (!stored.isEmpty() && !IsNumberText(stored))
        stored.chop(1);
    return stored;
}

void thresholdItem(CtrlEditor& e, const CtrlPathParts& p) {
    // The key first: selecting the current entry already runs the list handler, which reads it.
    CtrlItemKey = W(14) + W(18);
    e.comboTop = 235;
    e.inputTop = 595;
    for (int i = 0; i < 4; ++i)
        e.unitTop[i] = 925;
    e.caption = p.second;
    e.choices = {QStringLiteral("TTL"), QStringLiteral("ECL"), QStringLiteral("CMOS"), W(90)};
    QString level;
    bool user = false;
    if (p.value == QLatin1String("TTL") || p.value == QLatin1String("ECL") ||
        p.value == QLatin1String("CMOS")) {
        SetComboText(e, p.value);
        level = p.value == QLatin1String("TTL")   ? QStringLiteral("1.4")
                : p.value == QLatin1String("ECL") ? QStringLiteral("-1.3")
                                                  : QStringLiteral("2.5");
    } else {
        SetComboText(e, W(90));
        level = userLevelText(CtrlSettings.LAThreshold);
        user = true;
    }
    e.inputVisible = true;
    e.input = level;
    e.inputEnabled = user;
    for (int i = 0; i < 4; ++i) {
        e.unitEnabled[i] = user;
        e.unitVisible[i] = true;
    }
    showEditor(e);
}

void laBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    const QString blank = QStringLiteral(" ");
    if (label == W(5))
        listItem(e, W(5), words({88, 89}), p.value, W(14) + W(5));
    else if (label == W(15)) {
        if (p.third != blank) listItem(e, p.third, words({88, 89}), p.value, W(14) + W(15));
    } else if (label == W(16)) {
        if (p.third != blank) listItem(e, p.third, numbers(0, 15), p.value, W(14) + W(16));
    } else if (label == W(18))
        thresholdItem(e, p);
    else if (label == W(19)) {
        if (p.third != blank) listItem(e, p.third, words({91, 92}), p.value, W(14) + W(19));
    } else if (label == W(17))
        LAReset();
}

bool channelSubGroup(const QString& label) {
    return label >= W(6) && label <= W(7);
}

void timeBaseBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    if (channelSubGroup(label)) {
        const QString key = W(20) + (label == W(6) ? W(6) : W(7));
        if (p.third == W(21))
            filledList(e, W(21), &SetCtrlDialogTimeDivNum, p.value, key + W(21));
        else if (p.third == W(22))
            timeItem(e, W(22), p.value, key + W(22));
        return;
    }
    if (label == W(21))
        filledList(e, W(21), &SetCtrlDialogTimeDivNum, p.value, W(20) + W(21));
    else if (label == W(22))
        timeItem(e, W(22), p.value, W(20) + W(22));
    else if (label == W(25))
        listItem(e, W(25), {QStringLiteral("Y-T"), QStringLiteral("X-Y"), QStringLiteral("Roll")}, p.value,
                 W(20) + W(25));
}

// A list item whose choices a fill routine makes.
void filledList(CtrlEditor& e, const QString& caption, void (*fill)(CtrlEditor&), const QString& value,
                const QString& key) {
    e.caption = caption;
    e.choices.clear();
    fill(e);
    SetComboText(e, value);
    CtrlItemKey = key;
    showEditor(e);
}

void levelList(CtrlEditor& e, const QString& caption, const QString& value, const QString& key) {
    filledList(e, caption, &SetCtrlDialogTrigLevelNum, value, key);
}

void sensitivityList(CtrlEditor& e, const QString& caption, const QString& value, const QString& key) {
    filledList(e, caption, &SetCtrlDialogTrigSensitivityNum, value, key);
}

QStringList lineNumbers(const QString& standard) {
    return numbers(1, standard == LinkState::TransCmd(QStringLiteral("NTSC")) ? 525 : 625);
}

// The items that the main trigger and the alternation channels open alike.
bool sharedTriggerItem(CtrlEditor& e, const QString& label, const QString& v, const QString& key) {
    if (label == W(10))
        listItem(e, label, words({102, 101, 104, 103}), v, key);
    else if (label == W(68) || label == W(69) || label == W(70))
        levelList(e, label, v, key);
    else if (label == W(71))
        sensitivityList(e, label, v, key);
    else if (label == W(23) || label == W(36) || label == W(38))
        timeItem(e, label, v, key);
    else if (label == W(31))
        listItem(e, label, words({119, 118}), v, key);
    else if (label == W(32))
        listItem(e, label, words({120, 121, 122, 123}), v, key);
    else if (label == W(35))
        listItem(e, label, words({112, 114, 116, 113, 115, 117}), v, key);
    else if (label == W(37))
        listItem(e, label, words({124, 126, 128, 125, 127, 129}), v, key);
    else
        return false;
    return true;
}

// The alternation sub-groups CH1 and CH2 under Trigger.
void alternationBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const int n = p.second == W(6) ? 1 : 2;
    const QString key = W(26) + (n == 1 ? W(6) : W(7));
    const QString& label = p.third;
    const QString& v = p.value;
    if (label == W(40))
        listItem(e, label, words({93, 94, 95, 96}), v, key + label);
    else if (sharedTriggerItem(e, label, v, key + label))
        return;
    else if (label == W(29))
        listItem(e, label, words({109, 110}), v, key + label);
    else if (label == W(33))
        listItem(e, label, lineNumbers(CtrlSettings.AltVideoStandard[static_cast<std::size_t>(n)]), v,
                 key + label);
    else if (label == W(34))
        listItem(
            e, label,
            {LinkState::TransCmd(QStringLiteral("NTSC")), LinkState::TransCmd(QStringLiteral("PAL/SECAM"))},
            v, key + label);
}

void triggerBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    const QString& v = p.value;
    const QString& method = CtrlSettings.TrigMethod;
    const QString k = W(26) + label;
    if (label == W(27)) {
        QStringList m = words({93, 94, 95, 96, 97});
        if (LinkState::LAShown) m << W(98) << W(99);
        listItem(e, label, m, v, k);
    } else if (label == W(28)) {
        e.caption = label;
        e.choices = {QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("EXT")};
        if (method == W(93)) {
            e.choices << W(100);
            if (LinkState::LAShown) AddLaSource(e);
        } else if (method == W(94)) {
            if (LinkState::LAShown) AddLaSource(e);
        }
        SetComboText(e, v);
        CtrlItemKey = k;
        showEditor(e);
    } else if (label == W(30))
        listItem(e, label, words({106, 107, 108}), v, k);
    else if (sharedTriggerItem(e, label, v, k))
        return;
    else if (label == W(29))
        listItem(e, label, words({109, 110, 111}), v, k);
    else if (label == W(33))
        listItem(e, label, lineNumbers(CtrlSettings.VideoStandard), v, k);
    else if (label == W(34))
        listItem(e, label, {QStringLiteral("NTSC"), QStringLiteral("PAL/SECAM")}, v, k);
    else if (label == W(41)) {
        if (p.third == QLatin1String(" ")) return;
        QStringList codes = words({42, 43, 44});
        if (method == W(98)) codes << W(45) << W(46);
        listItem(e, p.third, codes, v, W(26) + W(41) + p.third);
    } else if (label == W(66))
        listItem(e, label, words({130, 131, 132}), v, k);
    else if (label == W(67))
        timeItem(e, label, v, k);
    else if (channelSubGroup(label))
        alternationBranch(e, p);
}

void acquireBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    const QString k = W(72) + label;
    if (label == W(73))
        listItem(e, label, words({134, 133}), p.value, k);
    else if (label == W(75))
        listItem(e, label, words({135, 137, 136}), p.value, k);
    else if (label == W(76))
        listItem(e, label, {"2", "4", "8", "16", "32", "64", "128", "256"}, p.value, k);
}

void displayBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    const QString k = W(79) + label;
    if (label == W(80))
        listItem(e, label, words({138, 139}), p.value, k);
    else if (label == W(81))
        listItem(e, label, words({88, 89}), p.value, k);
    else if (label == W(83))
        DisplayClear();
    else if (label == W(82))
        listItem(e, label, words({140, 141, 142}), p.value, k);
}

void runningBranch(CtrlEditor& e, const CtrlPathParts& p) {
    const QString& label = p.second;
    if (label == W(1))
        listItem(e, label, words({86, 87}), p.value, W(1));
    else if (label == W(2))
        AutoSet();
    else if (label == W(3))
        SetTrigTo50();
    else if (label == W(4))
        ForceTrigger();
}

} // namespace

CtrlPathParts SplitCtrlPath(const QString& path) {
    CtrlPathParts out;
    const auto pos = [](const QString& s, QChar c) { return static_cast<int>(s.indexOf(c)) + 1; };
    QString rest = path;
    int p = pos(rest, QLatin1Char('\\'));
    rest = rest.mid(p);
    p = pos(rest, QLatin1Char('\\'));
    if (p == 0)
        out.group = rest;
    else {
        out.group = rest.left(p - 1);
        rest = rest.mid(p);
    }
    p = pos(rest, QLatin1Char('\\'));
    if (p == 0) {
        p = pos(rest, QLatin1Char('['));
        out.second = p == 0 ? rest : rest.left(std::max(0, p - 2));
    } else {
        out.second = rest.left(p - 1);
        rest = rest.mid(p);
        p = pos(rest, QLatin1Char('['));
        out.third = p == 0 ? rest : rest.left(std::max(0, p - 2));
    }
    const QString tail = rest.mid(p);
    if (!tail.isEmpty()) out.value = tail.chopped(1);
    return out;
}

bool CtrlEditingBusy() {
    return activationRunning;
}

void PraseCtrlListImpl(const QString& path) {
    // One activation at a time and none beside a transfer job or a connect, so no two command
    // sequences ever interleave on the link (the serial waits let input in while they run). The
    // Virtual Panel's refusal keeps the path too.
    if (LinkBusy()) return;
    const CtrlPathParts p = SplitCtrlPath(path);
    activationRunning = true;
    CtrlItemKey = QStringLiteral(" ");
    CtrlEditor e;
    ResetCtrlEditor(e);
    const QString& g = p.group;
    if (g == W(0))
        runningBranch(e, p);
    else if (g == W(6))
        channelBranch(e, p, 0);
    else if (g == W(7))
        channelBranch(e, p, 1);
    else if (g == W(14))
        laBranch(e, p);
    else if (g == W(20))
        timeBaseBranch(e, p);
    else if (g == W(26))
        triggerBranch(e, p);
    else if (g == W(72))
        acquireBranch(e, p);
    else if (g == W(79))
        displayBranch(e, p);
    else if (g == W(85)) {
        if (openVirtualPanel) openVirtualPanel(LinkState::ScopeIOType == 0 && LinkState::VisaKind == 1);
    }
    CtrlSelectedPath.clear();
    activationRunning = false;
}

void ResetCtrlEditor(CtrlEditor& e) {
    e.comboTop = 510;
    e.inputTop = 390;
    for (int i = 0; i < 4; ++i)
        e.unitTop[i] = 750;
    e.comboVisible = true;
    e.inputVisible = false;
    for (bool& v : e.unitVisible)
        v = false;
}

void SetComboText(CtrlEditor& e, const QString& text) {
    e.selected = static_cast<int>(e.choices.indexOf(text));
    // The list handler runs when an entry becomes the chosen one.
    if (e.selected >= 0) Combo_Click(e);
}

void Combo_Click(CtrlEditor& e) {
    if (CtrlItemKey != W(14) + W(18)) return;
    const QString c = e.choice();
    QString text = QStringLiteral("1.0");
    bool enabled = true;
    if (c == QLatin1String("TTL")) {
        text = QStringLiteral("1.4");
        enabled = false;
    } else if (c == QLatin1String("ECL")) {
        text = QStringLiteral("-1.3");
        enabled = false;
    } else if (c == QLatin1String("CMOS")) {
        text = QStringLiteral("2.5");
        enabled = false;
    }
    e.input = text;
    e.inputEnabled = enabled;
    for (int i = 0; i < 4; ++i)
        e.unitEnabled[i] = enabled;
}

void AddLaSource(CtrlEditor& e) {
    for (int n = 0; n <= 15; ++n)
        e.choices << QStringLiteral("D%1").arg(n);
}

void SetCtrlDialogTimeDivNum(CtrlEditor& e) {
    const QString format = CutAtLF(LinkState::QueryCommand(QStringLiteral(":TIMEBASE:FORMAT?")));
    static const QStringList ladder{"20.00ns", "50.00ns", "100.0ns", "200.0ns", "500.0ns", "1.000us",
                                    "2.000us", "5.000us", "10.00us", "20.00us", "50.00us", "100.0us",
                                    "200.0us", "500.0us", "1.000ms", "2.000ms", "5.000ms", "10.00ms",
                                    "20.00ms", "50.00ms", "100.0ms", "200.0ms", "500.0ms", "1.000s",
                                    "2.000s",  "5.000s",  "10.00s",  "20.00s",  "50.00s"};
    if (format == QLatin1String("Y-T") || format == QLatin1String("SCANNING")) {
        static const QStringList fast{"1.000ns", "2.000ns", "5.000ns", "10.00ns"};
        int prefix = 0;
        switch (LinkState::BandwidthClass) {
        case 0:
            prefix = 0;
            break;
        case 1:
            prefix = 1;
            break;
        case 2:
            prefix = 2;
            break;
        case 3:
            prefix = 3;
            break;
        default:
            prefix = 4;
            break;
        }
        e.choices << fast.mid(4 - prefix) << ladder;
    } else if (format == QLatin1String("X-Y")) {
        e.choices << ladder.mid(5, 13);
    }
}

void SetCtrlDialogTrigLevelNum(CtrlEditor& e) {
    for (int k = 0; k <= 300; ++k)
        e.choices << Num::formatNumber(6.0 - 0.04 * k, u"0.00") + QStringLiteral("div");
}

void SetCtrlDialogTrigSensitivityNum(CtrlEditor& e) {
    for (int k = 0; k <= 90; ++k)
        e.choices << Num::formatNumber(1.0 - 0.01 * k, u"0.00") + QStringLiteral("div");
}

void SetCtrlDialogVoltDivNum(CtrlEditor& e, const QString& channel) {
    const QString& probe = channel == QLatin1String("CH1") ? CtrlSettings.CH1Probe : CtrlSettings.CH2Probe;
    static const QStringList rows[4] = {
        {"2.00mV", "5.00mV", "10.0mV", "20.0mV", "50.0mV", "100mV", "200mV", "500mV", "1.00V", "2.00V",
         "5.00V"},
        {"20.0mV", "50.0mV", "100mV", "200mV", "500mV", "1.00V", "2.00V", "5.00V", "10.0V", "20.0V", "50.0V"},
        {"200mV", "500mV", "1.00V", "2.00V", "5.00V", "10.0V", "20.0V", "50.0V", "100V", "200V", "500V"},
        {"2.00V", "5.00V", "10.0V", "20.0V", "50.0V", "100V", "200V", "500V", "1kV", "2kV", "5kV"}};
    static const char* probes[4] = {"1X", "10X", "100X", "1000X"};
    for (int i = 0; i < 4; ++i)
        if (probe == LinkState::TransCmd(QString::fromLatin1(probes[i]))) {
            e.choices << rows[i];
            return;
        }
}

void SetCtrlDialogMemOffsetNum(CtrlEditor& e) {
    const QString reply = LinkState::QueryCommand(QStringLiteral(":WAVEFORM:SYSMEMSIZE?")).trimmed();
    bool ok = false;
    const qlonglong n = reply.toLongLong(&ok);
    if (!ok || n <= 1) return;
    // A size beyond any memory depth would only exhaust memory with choices.
    const qlonglong last = std::min<qlonglong>(n - 1, MemOffsetChoices);
    for (qlonglong k = 1; k <= last; ++k)
        e.choices << QString::number(k);
}

bool IsNumberText(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        int exp = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++exp;
        }
        if (exp == 0) return false;
    }
    return i == n;
}

} // namespace CtrlState
