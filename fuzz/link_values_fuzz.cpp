// The readers of value texts from the instrument: the unit parsers, the display formatters, the
// threshold, probe and hexadecimal conversions and the keyword mappings, fed any text.
#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/Keywords.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A parse gives 0 when it reports no value, and a finite number when it reports one.
void checkParse(double (*parse)(const QString&), const QString& text) {
    const double v = parse(text);
    check(LinkValues::ValueValid ? std::isfinite(v) : v == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = [] {
        Lang::LoadSettingWordTable(Lang::English);
        Lang::LoadCtrlLabelTable(Lang::English);
        return true;
    }();
    (void)loaded;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<std::size_t>(size, 4096)));

    check(!CutAtLF(text).contains(QLatin1Char('\n')));
    for (auto parse : {ParsePercent, ParseFreq, ParseVolt, ParseTime, ParseVoltM})
        checkParse(parse, text);
    const QString sci = TimeToSciText(text);
    check(LinkValues::ValueValid != sci.isEmpty());
    if (LinkValues::ValueValid) check(Num::toNumber(sci).has_value());

    // No display text of an answer spells a value that is not a number.
    for (auto format :
         {FormatPercent, FormatVolt, FormatTime, FormatTime4, FormatTime5, FormatFreq, FormatDB}) {
        const QString shown = format(text);
        check(!shown.isEmpty() && !shown.contains(QLatin1String("inf")) && !shown.contains(QLatin1String("nan")));
    }
    const qsizetype half = text.size() / 2;
    (void)FormatDivisions(text.left(half), text.mid(half));
    (void)ThresholdToText(text);
    (void)UserThresholdToText(text);
    (void)ProbeToText(text);
    (void)VoltDivToProbe1X(text.left(half), text.mid(half));
    if (const auto h = HexToDouble(text)) check(std::isfinite(*h) && *h >= 0);

    (void)Keywords::OnOffToText(text);
    (void)Keywords::PulseModeToText(text);
    (void)Keywords::TrigSourceToText(text);
    auto commandSafe = [](const QString& t) {
        for (const QChar c : t)
            if (c == QLatin1Char(';') || c.category() == QChar::Other_Control) return false;
        return true;
    };
    check(commandSafe(LinkState::CleanCommandText(text)));
    if (const auto cmd = Keywords::TrigSourceToCmd(text)) check(commandSafe(*cmd));
    check(commandSafe(Keywords::VideoStdToCmd(text)));
    QString format = text;
    (void)Keywords::TimeFormatToCmd(format);
    return 0;
}
