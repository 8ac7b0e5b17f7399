// The whole-settings upload and download: the instrument's settings to and from CtrlSettings.
#include "controller/CtrlSettings.h"
#include "core/Clock.h"
#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/Keywords.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "link/SettingConversions.h"
#include "link/ValueFormat.h"
#include "transfer/JobIO.h"
#include "transfer/SourceLevels.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using namespace Keywords;
using namespace StringFunc;

namespace TransferJobs {

namespace {

// The settings hold display texts, so the jobs recognise a choice by comparing it with an entry of
// this table. A text equal to none of the entries tested selects no branch.
const QString& word(int entry) {
    return Lang::DisplayText[entry];
}

// Always yields a value, so a row built with it goes out even for an empty text, as the head and a
// blank.
std::optional<QString> upper(const QString& held) {
    return held.toUpper();
}

// The leading number of a text as a whole number, for the packed logic analyser values.
std::optional<std::uint32_t> packedNumber(const QString& text) {
    // The test is written as a negation so that a NaN is refused too. It comes before the cast
    // because a number outside 0 to 4294967295 does not fit the 32 bits that hold eight 4-bit
    // positions.
    const double v = Num::leadingNumber(text);
    if (!(v >= 0 && v <= 4294967295.0)) return std::nullopt;
    return static_cast<std::uint32_t>(std::llround(v));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Upload

bool UploadSettings(TransferProgress& progress, JobIO& io) {
    // A reference, not a copy: each row reads the live settings at the moment it is built. The
    // download, in contrast, works on a copy.
    auto& s = CtrlState::CtrlSettings;
    const double step = 100.0 / 32.0;
    auto stepBar = [&] { progress.step(step); };
    // One command row: the head, a blank and the value; a value that cannot be made skips the row.
    auto row = [&](const QString& head, const std::optional<QString>& value) {
        // A skipped row leaves the instrument's setting as it was. The skip itself marks nothing
        // in io, so it does not turn the upload's result false.
        if (value) io.send(head + QLatin1Char(' ') + *value);
    };
    // Levels are stored in screen divisions but sent in volts, so the conversion needs the source
    // whose scale and offset apply. It is given io as well, and a result without a value makes
    // row() skip the command.
    auto level = [&](const QString& levelText, const QString& source) {
        return DivToSourceVolts(levelText, source, io);
    };

    // A: run state.
    io.send(RunStopToCmd(s.RunStop));
    stepBar();

    // B: alternation time base.
    io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
    // The TIMESCALE and TIMEOFFSET commands name no channel. The SOURCE command sent before them
    // decides which channel they set, so each pair has to stay behind its own SOURCE.
    row(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE"), upper(s.AltTimeScale[1]));
    stepBar();
    row(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET"), upper(s.AltTimeOffset[1]));
    stepBar();
    io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
    row(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE"), upper(s.AltTimeScale[2]));
    stepBar();
    row(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET"), upper(s.AltTimeOffset[2]));
    stepBar();

    // C: time base, with the instrument's settling pauses.
    row(QStringLiteral(":TIMEBASE:FORMAT"), TimeFormatToCmd(s.TimeFormat));
    stepBar();
    // The pauses separate the format, scale and offset rows, in that order. They are taken
    // unconditionally, even when the row before was skipped or the link has already failed.
    Pause(500);
    row(QStringLiteral(":TIMEBASE:SCALE"), upper(s.TimeScale));
    stepBar();
    Pause(1000);
    row(QStringLiteral(":TIMEBASE:OFFSET"), upper(s.TimeOffset));
    stepBar();

    // D: channels.
    struct Channel {
        const char* head;
        // All six members are of one type, so the compiler cannot notice two swapped initializers:
        // the order here has to match the rows of the table below. They refer to the live
        // settings, not to copies.
        QString &display, &probe, &scale, &offset, &coupling, &bwLimit;
    };
    const Channel channels[] = {
        {":CHANNEL1", s.CH1Display, s.CH1Probe, s.CH1Scale, s.CH1Offset, s.CH1Coupling, s.CH1BWLimit},
        {":CHANNEL2", s.CH2Display, s.CH2Probe, s.CH2Scale, s.CH2Offset, s.CH2Coupling, s.CH2BWLimit},
    };
    for (const Channel& c : channels) {
        const QString head = QString::fromLatin1(c.head);
        row(head + QStringLiteral(":DISPLAY"), OnOffToCmd(c.display));
        stepBar();
        // "10X" goes out as "10"; an empty probe text has no last character to drop. The text is
        // cleaned first, so a stray line end is not what gets dropped.
        const QString probe = LinkState::CleanCommandText(c.probe);
        // Only an empty text skips the row. chopped(1) drops the last character whatever it is, so
        // the stored text has to carry its unit letter: "1X" gives "1", but a bare "10" would go
        // out as "1".
        row(head + QStringLiteral(":PROBE"), probe.isEmpty() ? std::nullopt : std::optional(probe.chopped(1)));
        stepBar();
        row(head + QStringLiteral(":SCALE"), upper(c.scale));
        stepBar();
        row(head + QStringLiteral(":OFFSET"), upper(c.offset));
        stepBar();
        row(head + QStringLiteral(":COUPLING"), CouplingToCmd(c.coupling));
        stepBar();
        row(head + QStringLiteral(":BWLIMIT"), OnOffToCmd(c.bwLimit));
        stepBar();
    }

    // E: trigger method and holdoff.
    row(QStringLiteral(":TRIGGER:MODE"), TrigModeToCmd(s.TrigMethod));
    stepBar();
    row(QStringLiteral(":TRIGGER:HOLDOFF"), upper(s.TrigHoldoff));
    stepBar();

    // F: the settings of the current method only.
    const QString& method = s.TrigMethod;
    // Asks the instrument which source is in force instead of using the stored text, so the level
    // is converted for the source the instrument really has. This makes the upload depend on
    // answers: a missing one marks the job lost.
    auto sourceOf = [&](const char* query) { return io.query(QString::fromLatin1(query)); };
    if (method == word(93)) {
        // SOURCE goes first in each of these branches because the level at the end asks for it
        // back; asked earlier, the instrument would still name its previous source. Methods 98 and
        // 99 match no branch of this chain and are handled under G.
        row(QStringLiteral(":TRIGGER:EDGE:SOURCE"), TrigSourceToCmd(s.EdgeSource));
        row(QStringLiteral(":TRIGGER:EDGE:SLOPE"), EdgeSlopeToCmd(s.EdgeSlope));
        row(QStringLiteral(":TRIGGER:EDGE:SWEEP"), SweepToCmd(s.EdgeSweep));
        row(QStringLiteral(":TRIGGER:EDGE:COUPLING"), CouplingToCmd(s.EdgeCoupling));
        // Handed over as stored, with no conversion. The download writes this field as a number
        // followed by "div", so that suffix is part of the text given to io.send.
        row(QStringLiteral(":TRIGGER:EDGE:SENSITIVITY"), s.EdgeSensitivity);
        // The source query runs while the row is still being built, so it goes out before the
        // LEVEL command. If it gets no answer the job is failed, and io.send drops this row and
        // the ones after it.
        row(QStringLiteral(":TRIGGER:EDGE:LEVEL"), level(s.EdgeLevel, sourceOf(":TRIGGER:EDGE:SOURCE?")));
        stepBar();
    } else if (method == word(94)) {
        row(QStringLiteral(":TRIGGER:PULSE:SOURCE"), TrigSourceToCmd(s.PulseSource));
        row(QStringLiteral(":TRIGGER:PULSE:MODE"), PulseModeToCmd(s.PulseMode));
        row(QStringLiteral(":TRIGGER:PULSE:WIDTH"), upper(s.PulseWidth));
        row(QStringLiteral(":TRIGGER:PULSE:SWEEP"), SweepToCmd(s.PulseSweep));
        row(QStringLiteral(":TRIGGER:PULSE:COUPLING"), CouplingToCmd(s.PulseCoupling));
        row(QStringLiteral(":TRIGGER:PULSE:SENSITIVITY"), s.PulseSensitivity);
        row(QStringLiteral(":TRIGGER:PULSE:LEVEL"), level(s.PulseLevel, sourceOf(":TRIGGER:PULSE:SOURCE?")));
        stepBar();
    } else if (method == word(95)) {
        row(QStringLiteral(":TRIGGER:VIDEO:SOURCE"), TrigSourceToCmd(s.VideoSource));
        row(QStringLiteral(":TRIGGER:VIDEO:POLARITY"), VideoPolToCmd(s.VideoPolarity));
        // VideoSyncToCmd gives a plain text rather than an optional one, so this row is not
        // skipped, whatever the stored text is.
        row(QStringLiteral(":TRIGGER:VIDEO:MODE"), VideoSyncToCmd(s.VideoSync).toUpper());
        row(QStringLiteral(":TRIGGER:VIDEO:STANDARD"), VideoStdToCmd(s.VideoStandard));
        row(QStringLiteral(":TRIGGER:VIDEO:LINE"), s.VideoLine);
        row(QStringLiteral(":TRIGGER:VIDEO:SENSITIVITY"), s.VideoSensitivity);
        row(QStringLiteral(":TRIGGER:VIDEO:LEVEL"), level(s.VideoLevel, sourceOf(":TRIGGER:VIDEO:SOURCE?")));
        stepBar();
    } else if (method == word(96)) {
        row(QStringLiteral(":TRIGGER:SLOPE:SOURCE"), TrigSourceToCmd(s.SlopeSource));
        row(QStringLiteral(":TRIGGER:SLOPE:MODE"), SlopeModeToCmd(s.SlopeMode));
        row(QStringLiteral(":TRIGGER:SLOPE:TIME"), upper(s.SlopeTime));
        row(QStringLiteral(":TRIGGER:SLOPE:WINDOW"), s.SlopeWindow);
        row(QStringLiteral(":TRIGGER:SLOPE:SWEEP"), SweepToCmd(s.SlopeSweep));
        row(QStringLiteral(":TRIGGER:SLOPE:COUPLING"), CouplingToCmd(s.SlopeCoupling));
        row(QStringLiteral(":TRIGGER:SLOPE:SENSITIVITY"), s.SlopeSensitivity);
        // LEVELA and LEVELB each ask for the source, so this branch makes two source queries where
        // edge, pulse and video make one.
        row(QStringLiteral(":TRIGGER:SLOPE:LEVELA"),
            level(s.SlopeLevelA, sourceOf(":TRIGGER:SLOPE:SOURCE?")));
        row(QStringLiteral(":TRIGGER:SLOPE:LEVELB"),
            level(s.SlopeLevelB, sourceOf(":TRIGGER:SLOPE:SOURCE?")));
        stepBar();
    } else if (method == word(97)) {
        // The Alt arrays are indexed by channel number, 1 and 2; these jobs do not touch index 0.
        for (int n = 1; n <= 2; ++n) {
            const QString source = n == 1 ? QStringLiteral("CH1") : QStringLiteral("CH2");
            // Selects the channel for the rows below, whose commands do not name it. It has to
            // precede TYPE and the settings of that type in each round.
            io.send(n == 1 ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
                           : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
            const QString& type = s.AltType[n];
            // TYPE bypasses row() and goes out even for a type that matches none of the branches
            // below. In that case no further setting of the channel is sent and the bar does not
            // move.
            io.send(QStringLiteral(":TRIGGER:ALTERNATION:TYPE ") + TrigModeToCmd(type));
            const QString a = QStringLiteral(":TRIGGER:ALTERNATION:");
            // Each channel sends only the settings of its own type, so the two may differ: channel
            // 1 can send its edge rows and channel 2 its slope rows.
            if (type == word(93)) {
                row(a + QStringLiteral("EDGE:SLOPE"), EdgeSlopeToCmd(s.AltEdgeSlope[n]));
                row(a + QStringLiteral("EDGE:COUPLING"), CouplingToCmd(s.AltEdgeCoupling[n]));
                // The alternation source is fixed by n, so the level conversion gets "CH1" or
                // "CH2" directly and no source query is needed, unlike in the single methods
                // above.
                row(a + QStringLiteral("EDGE:LEVEL"), level(s.AltEdgeLevel[n], source));
                row(a + QStringLiteral("EDGE:SENSITIVITY"), s.AltEdgeSensitivity[n]);
                row(a + QStringLiteral("EDGE:HOLDOFF"), upper(s.AltEdgeHoldoff[n]));
                stepBar();
            } else if (type == word(94)) {
                row(a + QStringLiteral("PULSE:MODE"), PulseModeToCmd(s.AltPulseMode[n]));
                // The alternation command for the pulse width is PULSE:TIME, while the single
                // pulse method uses PULSE:WIDTH. The download reads AltPulseWidth back with the
                // same name.
                row(a + QStringLiteral("PULSE:TIME"), upper(s.AltPulseWidth[n]));
                row(a + QStringLiteral("PULSE:COUPLING"), CouplingToCmd(s.AltPulseCoupling[n]));
                row(a + QStringLiteral("PULSE:LEVEL"), level(s.AltPulseLevel[n], source));
                row(a + QStringLiteral("PULSE:SENSITIVITY"), s.AltPulseSensitivity[n]);
                row(a + QStringLiteral("PULSE:HOLDOFF"), upper(s.AltPulseHoldoff[n]));
                stepBar();
            } else if (type == word(95)) {
                row(a + QStringLiteral("VIDEO:POLARITY"), VideoPolToCmd(s.AltVideoPolarity[n]));
                row(a + QStringLiteral("VIDEO:MODE"), VideoSyncToCmd(s.AltVideoSync[n]).toUpper());
                row(a + QStringLiteral("VIDEO:STANDARD"), VideoStdToCmd(s.AltVideoStandard[n]));
                row(a + QStringLiteral("VIDEO:LINE"), s.AltVideoLine[n]);
                row(a + QStringLiteral("VIDEO:SENSITIVITY"), s.AltVideoSensitivity[n]);
                row(a + QStringLiteral("VIDEO:HOLDOFF"), upper(s.AltVideoHoldoff[n]));
                row(a + QStringLiteral("VIDEO:LEVEL"), level(s.AltVideoLevel[n], source));
                stepBar();
            } else if (type == word(96)) {
                row(a + QStringLiteral("SLOPE:MODE"), SlopeModeToCmd(s.AltSlopeMode[n]));
                row(a + QStringLiteral("SLOPE:TIME"), upper(s.AltSlopeTime[n]));
                // Both slope levels are converted with the same channel's scale and offset. The
                // alternation slope sends no WINDOW or SWEEP row, which the single slope method
                // does.
                row(a + QStringLiteral("SLOPE:LEVELA"), level(s.AltSlopeLevelA[n], source));
                row(a + QStringLiteral("SLOPE:LEVELB"), level(s.AltSlopeLevelB[n], source));
                row(a + QStringLiteral("SLOPE:SENSITIVITY"), s.AltSlopeSensitivity[n]);
                row(a + QStringLiteral("SLOPE:HOLDOFF"), upper(s.AltSlopeHoldoff[n]));
                row(a + QStringLiteral("SLOPE:COUPLING"), CouplingToCmd(s.AltSlopeCoupling[n]));
                stepBar();
            }
        }
    }

    // G: logic analyser.
    if (method == word(98)) {
        SendPatternTrigger(1, io);
        row(QStringLiteral(":TRIGGER:PATTERN:SWEEP"), SweepToCmd(s.PatternSweep));
        stepBar();
    } else if (method == word(99)) {
        SendPatternTrigger(1, io);
        // The duration method sends the pattern first and then adds its own qualifier and time,
        // which the pattern method lacks; each ends with the sweep under its own head.
        row(QStringLiteral(":TRIGGER:DURATION:QUALIFIER"), DurationWhenToCmd(s.DurationQualifier));
        row(QStringLiteral(":TRIGGER:DURATION:TIME"), upper(s.DurationTime));
        row(QStringLiteral(":TRIGGER:DURATION:SWEEP"), SweepToCmd(s.DurationSweep));
        stepBar();
    }
    row(QStringLiteral(":LA:DISPLAY"), OnOffToCmd(s.LADisplay));
    // Packs the sixteen channels into one number, entry 16 in bit 0 down to entry 1 in bit 15.
    // With only entries 16 and 9 on, k = 0 gives 1 and k = 7 gives 128, so 129 is sent. A text
    // other than entry 88 counts as off.
    std::uint32_t status = 0;
    for (int k = 0; k < 16; ++k)
        if (s.LAChannel[16 - k] == word(88)) status |= 1u << k;
    row(QStringLiteral(":LA:STATUS"), QString::number(status));
    stepBar();
    row(QStringLiteral(":LA:GROUP2:SIZE"), SizeToCmd(s.LAGroup2Size));
    stepBar();
    row(QStringLiteral(":LA:GROUP1:SIZE"), SizeToCmd(s.LAGroup1Size));
    stepBar();
    // Each channel's position occupies 4 bits, D0 and D8 lowest; out-of-range positions spill over
    // as the instrument expects them summed.
    double low = 0, high = 0;
    // low collects entries 16 down to 9 and high entries 8 down to 1. With "3" in entry 16, "2" in
    // entry 15 and zeros elsewhere, low is 3 + 2 * 16 = 35. A position of 16 in entry 16 adds 16,
    // the same as a 1 in entry 15. Doubles hold sums that such spilling pushes past 32 bits.
    for (int j = 0; j < 8; ++j) {
        low += Num::leadingNumber(s.LAPosition[16 - j]) * std::pow(16.0, j);
        high += Num::leadingNumber(s.LAPosition[16 - (8 + j)]) * std::pow(16.0, j);
    }
    // The half with D0 goes before the comma; the download splits the answer in the same order.
    row(QStringLiteral(":LA:LOCATION"), Num::numberText(low) + QLatin1Char(',') + Num::numberText(high));
    stepBar();
    row(QStringLiteral(":LA:THRESHOLD"), upper(s.LAThreshold));
    stepBar();

    // H: acquisition.
    row(QStringLiteral(":ACQUIRE:MODE"), SampModeToCmd(s.SamplingMode));
    stepBar();
    row(QStringLiteral(":ACQUIRE:TYPE"), AcqTypeToCmd(s.Acquisition));
    stepBar();
    // Averages needs no conversion either way: the download stores the instrument's answer
    // unchanged, and that text goes back out here.
    row(QStringLiteral(":ACQUIRE:AVERAGES"), s.Averages);
    stepBar();

    // I: display.
    row(QStringLiteral(":DISPLAY:TYPE"), DispTypeToCmd(s.DisplayType));
    stepBar();
    row(QStringLiteral(":DISPLAY:PERSIST"), OnOffToCmd(s.Persist));
    stepBar();
    row(QStringLiteral(":DISPLAY:GRID"), GridToCmd(s.Grid));
    stepBar();

    // True means that the link held and no answer was found bad. It does not say that the
    // instrument accepted the values, as the commands are not read back.
    return io.ok();
}

// ---------------------------------------------------------------------------------------------
// Download

bool DownloadSettings(TransferProgress& progress, JobIO& io) {
    // The download fills a copy; CtrlSettings takes the fields it read, and only when every answer
    // came. What changed in the other fields meanwhile stays.
    auto s = CtrlState::CtrlSettings;
    // One flag per slot, numbered as SlotText numbers them, so a position found in the copy names
    // the same field in CtrlSettings.
    std::vector<bool> taken(CtrlState::SlotCount, false);
    // Finds the slot by the field's address, not by its text. The argument must therefore be a
    // field of the copy s itself; a temporary, or a field of CtrlSettings, matches no slot and is
    // passed over silently.
    auto mark = [&](const QString& field) {
        for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
            if (&CtrlState::SlotText(s, pos) == &field) {
                taken[std::size_t(pos)] = true;
                return;
            }
    };
    // The arrays have 18 entries, of which 1 to 16 carry the digital channels; 0 and 17 are left
    // unmarked.
    auto markCodes = [&](const std::array<QString, 18>& codes) {
        for (int e = 1; e <= 16; ++e)
            mark(codes[std::size_t(e)]);
    };
    // The job can do without the active channel: without an answer it just gives none back.
    const QString savedActive = io.tryQuery(QStringLiteral(":CHANNEL:ACTIVE?"));
    const double step = 100.0 / 76.0;
    auto stepBar = [&] { progress.step(step); };

    // One query: the cut answer converted into the field; a failed conversion keeps the old text.
    using Conv = std::function<std::optional<QString>(const QString&)>;
    // The failure check stands between the query and the conversion because a failed query returns
    // an empty text, which a converter could turn into a value. Leaving early keeps the field's
    // old text and its flag clear. A converter that yields nothing does the same, without marking
    // the job bad.
    auto read = [&](const QString& query, QString& field, const Conv& conv) {
        const QString answer = io.query(query);
        if (io.failed()) return;
        if (auto v = conv(answer)) {
            field = *v;
            mark(field);
        }
    };
    // Adapts a converter that returns a bare text to the optional form. Such a converter cannot
    // refuse an answer: whatever it returns is stored and the field is marked as read.
    auto plain = [](QString (*f)(const QString&)) { return Conv([f](const QString& a) { return f(a); }); };
    const Conv asAnswered = [](const QString& a) { return std::optional(a); };
    // The instrument answers quantities as bare numbers; anything else spoils the download.
    auto number = [&io](Conv conv) {
        // A bad number marks the job but is still converted, so the remaining queries run and the
        // whole download is refused at the end. conv is captured by value because the wrapper
        // outlives this call's parameter.
        return Conv([&io, conv](const QString& a) {
            if (!InstrumentNumber(a)) io.markBad();
            return conv(a);
        });
    };
    // time4 formats the time base scales and offsets, time the holdoffs, widths and other trigger
    // times.
    const Conv time4 = number([](const QString& a) { return std::optional(FormatTime4(a)); });
    const Conv time = number([](const QString& a) { return std::optional(FormatTime(a)); });
    const Conv volt = number([](const QString& a) { return std::optional(FormatVolt(a)); });
    // Yields nothing for an answer that is not a number, so the old text stays; the wrapper has
    // marked the job bad by then. An answer of 0.3 is written with two decimals and the unit, as
    // "0.30div".
    const Conv sensitivity = number([](const QString& a) -> std::optional<QString> {
        const auto v = Num::toNumber(a);
        if (!v) return std::nullopt;
        return Num::formatNumber(*v, u"#0.00") + QStringLiteral("div");
    });
    // The levels come in volts; a level of V volts sits at (V + offset) / scale divisions on the
    // screen, the relation the upload's DivToSourceVolts inverts.
    QString scale, offset;
    // Captures scale and offset by reference, so each level is converted with the values standing
    // at that moment, and the source's values must be set before its level is read. With an offset
    // of 0.2 and a scale of 0.5, a level of 0.8 V becomes (0.8 + 0.2) / 0.5 = 2 divisions.
    const Conv divisions = number([&scale, &offset](const QString& a) {
        return FormatDivisions(Num::numberText(Num::leadingNumber(a) + Num::leadingNumber(offset)), scale);
    });
    const Conv probe = number([](const QString& a) { return std::optional(ProbeToText(a)); });
    // The bar moves even when the query was skipped, so it keeps advancing through the remaining
    // steps after the instrument has gone silent.
    auto q = [&](const QString& query, QString& field, const Conv& conv) {
        read(query, field, conv);
        stepBar();
    };
    // Scale, then offset, of channel n as the source of the levels.
    // A scale or offset beyond the single range would make every level of the source absurd.
    auto rangeChecked = [&io](const QString& a) {
        // Marks only an answer that is a number but too large, such as 1e39, as a float ends near
        // 3.4e38. A text that is no number at all passes through here unmarked.
        if (!io.failed() && Num::toNumber(a) && !InstrumentNumber(a)) io.markBad();
        return a;
    };
    // Asks for the bare numbers anew, since the channel fields of the copy hold texts made by
    // FormatVolt. After a failure both queries return empty texts and nothing is sent.
    auto setChannelScale = [&](int n) {
        scale = rangeChecked(
            io.query(n == 1 ? QStringLiteral(":CHANNEL1:SCALE?") : QStringLiteral(":CHANNEL2:SCALE?")));
        offset = rangeChecked(
            io.query(n == 1 ? QStringLiteral(":CHANNEL1:OFFSET?") : QStringLiteral(":CHANNEL2:OFFSET?")));
    };
    // For sources whose scale is not asked of the instrument. With "0.2" and no offset, a level of
    // 0.4 V is 2 divisions; with "1" it is 0.4 of a division.
    auto setFixedScale = [&](const char* volts) {
        scale = QString::fromLatin1(volts);
        offset = QStringLiteral("0");
    };
    // Sets the source scale and offset from a stored source text; returns whether the source is
    // digital. Where the scale stays unchanged, so does the offset.
    enum class Rule { Edge, Pulse, VideoSlope };
    // The rule decides the sources outside CH1, CH2, EXT and EXT5. For Edge, text 100 is not
    // digital and any other text is. For Pulse, both are digital. For VideoSlope, neither is, and
    // the scale and offset of the previous source stay in force.
    auto setScale = [&](const QString& source, Rule rule) {
        if (source == QLatin1String("CH1"))
            setChannelScale(1);
        else if (source == QLatin1String("CH2"))
            setChannelScale(2);
        else if (source == QLatin1String("EXT"))
            setFixedScale("0.2");
        else if (source == QLatin1String("EXT5"))
            setFixedScale("1");
        else if (source == word(100)) {
            // Under the edge rule the scale becomes "0", and FormatDivisions receives that as the
            // scale of the edge level.
            if (rule == Rule::Edge) setFixedScale("0");
            return rule == Rule::Pulse;
        } else
            return rule != Rule::VideoSlope;
        return false;
    };

    // A: run state.
    q(QStringLiteral(":TRIGGER:STATUS?"), s.RunStop, [](const QString& a) {
        // Only the exact answer "STOP" counts as stopped; any other answer is taken as running
        // before the conversion to the display text.
        return std::optional(
            RunStopToText(a == QLatin1String("STOP") ? QStringLiteral("STOP") : QStringLiteral("RUN")));
    });

    // B: alternation time base.
    io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1"));
    q(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"), s.AltTimeScale[1], time4);
    q(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"), s.AltTimeOffset[1], time4);
    // The download has to send commands too, since the queries below name no channel. Each send
    // sets unanswered in io, and the next answer clears it again.
    io.send(QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
    q(QStringLiteral(":TRIGGER:ALTERNATION:TIMESCALE?"), s.AltTimeScale[2], time4);
    q(QStringLiteral(":TRIGGER:ALTERNATION:TIMEOFFSET?"), s.AltTimeOffset[2], time4);

    // C: time base.
    q(QStringLiteral(":TIMEBASE:FORMAT?"), s.TimeFormat, plain(TimeFormatToText));
    q(QStringLiteral(":TIMEBASE:SCALE?"), s.TimeScale, time4);
    q(QStringLiteral(":TIMEBASE:OFFSET?"), s.TimeOffset, time4);

    // D: channels.
    struct Channel {
        const char* head;
        // The order differs from the upload's struct of the same name, so rows cannot be copied
        // between them. The references point into the copy s, which lets mark() find them. In the
        // loop, c.scale and c.probe are such fields, while the outer scale is the raw number for
        // the levels and the outer probe a converter.
        QString &probe, &scale, &coupling, &bwLimit, &display, &offset;
    };
    const Channel channels[] = {
        {":CHANNEL1", s.CH1Probe, s.CH1Scale, s.CH1Coupling, s.CH1BWLimit, s.CH1Display, s.CH1Offset},
        {":CHANNEL2", s.CH2Probe, s.CH2Scale, s.CH2Coupling, s.CH2BWLimit, s.CH2Display, s.CH2Offset},
    };
    for (const Channel& c : channels) {
        const QString head = QString::fromLatin1(c.head);
        q(head + QStringLiteral(":PROBE?"), c.probe, probe);
        q(head + QStringLiteral(":SCALE?"), c.scale, volt);
        q(head + QStringLiteral(":COUPLING?"), c.coupling, plain(CouplingToText));
        q(head + QStringLiteral(":BWLIMIT?"), c.bwLimit, plain(OnOffToText));
        q(head + QStringLiteral(":DISPLAY?"), c.display, plain(OnOffToText));
        q(head + QStringLiteral(":OFFSET?"), c.offset, volt);
    }

    // E: trigger method and holdoff.
    q(QStringLiteral(":TRIGGER:MODE?"), s.TrigMethod, plain(TrigModeToText));
    q(QStringLiteral(":TRIGGER:HOLDOFF?"), s.TrigHoldoff, time);

    // From here the settings of each method are read whatever TrigMethod says, while the upload
    // sends only the current one's. This converter replaces divisions where the source is digital,
    // as the level is then the logic analyser's threshold and not a voltage on a channel's scale.
    const Conv threshold = [](const QString& a) { return ThresholdToText(a); };
    // F: EDGE.
    {
        q(QStringLiteral(":TRIGGER:EDGE:SOURCE?"), s.EdgeSource, plain(TrigSourceToText));
        // Works on the text the query above has just stored. After a failure the field still holds
        // the old source, so setScale is left out and digital is false.
        const bool digital = !io.failed() && setScale(s.EdgeSource, Rule::Edge);
        q(QStringLiteral(":TRIGGER:EDGE:SLOPE?"), s.EdgeSlope, plain(EdgeSlopeToText));
        q(QStringLiteral(":TRIGGER:EDGE:SWEEP?"), s.EdgeSweep, plain(SweepToText));
        q(QStringLiteral(":TRIGGER:EDGE:COUPLING?"), s.EdgeCoupling, plain(CouplingToText));
        // Both ways fill the same field and move the bar once, so the number of steps does not
        // depend on the source.
        if (digital)
            q(QStringLiteral(":LA:THRESHOLD?"), s.EdgeLevel, threshold);
        else
            q(QStringLiteral(":TRIGGER:EDGE:LEVEL?"), s.EdgeLevel, divisions);
        q(QStringLiteral(":TRIGGER:EDGE:SENSITIVITY?"), s.EdgeSensitivity, sensitivity);
    }
    // G: PULSE.
    {
        q(QStringLiteral(":TRIGGER:PULSE:SOURCE?"), s.PulseSource, asAnswered);
        // Pulse, video and slope sources are stored as answered, so setScale compares the
        // instrument's own spelling here, while the edge source has gone through TrigSourceToText.
        const bool digital = !io.failed() && setScale(s.PulseSource, Rule::Pulse);
        q(QStringLiteral(":TRIGGER:PULSE:MODE?"), s.PulseMode, plain(PulseModeToText));
        q(QStringLiteral(":TRIGGER:PULSE:WIDTH?"), s.PulseWidth, time);
        q(QStringLiteral(":TRIGGER:PULSE:SWEEP?"), s.PulseSweep, plain(SweepToText));
        q(QStringLiteral(":TRIGGER:PULSE:COUPLING?"), s.PulseCoupling, plain(CouplingToText));
        if (digital)
            q(QStringLiteral(":LA:THRESHOLD?"), s.PulseLevel, threshold);
        else
            q(QStringLiteral(":TRIGGER:PULSE:LEVEL?"), s.PulseLevel, divisions);
        q(QStringLiteral(":TRIGGER:PULSE:SENSITIVITY?"), s.PulseSensitivity, sensitivity);
    }
    // H: VIDEO.
    q(QStringLiteral(":TRIGGER:VIDEO:SOURCE?"), s.VideoSource, asAnswered);
    // The returned value is dropped because it is false for each source under this rule; only the
    // scale and offset it sets matter, and they must be in place before the level query below.
    if (!io.failed()) setScale(s.VideoSource, Rule::VideoSlope);
    q(QStringLiteral(":TRIGGER:VIDEO:POLARITY?"), s.VideoPolarity, plain(VideoPolToText));
    q(QStringLiteral(":TRIGGER:VIDEO:MODE?"), s.VideoSync, plain(VideoSyncToText));
    q(QStringLiteral(":TRIGGER:VIDEO:LINE?"), s.VideoLine, asAnswered);
    q(QStringLiteral(":TRIGGER:VIDEO:STANDARD?"), s.VideoStandard, asAnswered);
    q(QStringLiteral(":TRIGGER:VIDEO:LEVEL?"), s.VideoLevel, divisions);
    q(QStringLiteral(":TRIGGER:VIDEO:SENSITIVITY?"), s.VideoSensitivity, sensitivity);
    // I: SLOPE.
    q(QStringLiteral(":TRIGGER:SLOPE:SOURCE?"), s.SlopeSource, asAnswered);
    // Replaces the video source's scale and offset before LEVELA and LEVELB are converted; both
    // levels use what is set here.
    if (!io.failed()) setScale(s.SlopeSource, Rule::VideoSlope);
    q(QStringLiteral(":TRIGGER:SLOPE:COUPLING?"), s.SlopeCoupling, plain(CouplingToText));
    q(QStringLiteral(":TRIGGER:SLOPE:SWEEP?"), s.SlopeSweep, plain(SweepToText));
    q(QStringLiteral(":TRIGGER:SLOPE:MODE?"), s.SlopeMode, plain(SlopeModeToText));
    q(QStringLiteral(":TRIGGER:SLOPE:TIME?"), s.SlopeTime, time);
    q(QStringLiteral(":TRIGGER:SLOPE:LEVELA?"), s.SlopeLevelA, divisions);
    q(QStringLiteral(":TRIGGER:SLOPE:LEVELB?"), s.SlopeLevelB, divisions);
    q(QStringLiteral(":TRIGGER:SLOPE:SENSITIVITY?"), s.SlopeSensitivity, sensitivity);

    // J: PATTERN and DURATION.
    {
        const QString pattern = io.query(QStringLiteral(":TRIGGER:PATTERN:PATTERN?"));
        // The parser writes straight into the copy's codes. A reply it refuses only marks the job
        // bad, so the queries that follow still run.
        if (!io.failed() && !ParsePatternReply(pattern, s.PatternCode)) io.markBad();
        // Marks the codes even when the query or the parse failed. Either case makes the job's
        // verdict false, and the taker then copies no slot at all.
        markCodes(s.PatternCode);
        stepBar();
        q(QStringLiteral(":TRIGGER:PATTERN:SWEEP?"), s.PatternSweep, plain(SweepToText));
        const QString duration = io.query(QStringLiteral(":TRIGGER:DURATION:PATTERN?"));
        if (!io.failed() && !ParsePatternReply(duration, s.DurationCode)) io.markBad();
        markCodes(s.DurationCode);
        stepBar();
        q(QStringLiteral(":TRIGGER:DURATION:QUALIFIER?"), s.DurationQualifier, plain(DurationWhenToText));
        q(QStringLiteral(":TRIGGER:DURATION:TIME?"), s.DurationTime, time);
        q(QStringLiteral(":TRIGGER:DURATION:SWEEP?"), s.DurationSweep, plain(SweepToText));
    }

    // K: alternation trigger of both channels.
    for (int n = 1; n <= 2; ++n) {
        // The alternation source is channel n itself, so its scale and offset are fetched
        // directly, without setScale. They serve the five level reads of this round and have to
        // come before them.
        setChannelScale(n);
        io.send(n == 1 ? QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL1")
                       : QStringLiteral(":TRIGGER:ALTERNATION:SOURCE CHANNEL2"));
        const QString a = QStringLiteral(":TRIGGER:ALTERNATION:");
        // read instead of q, so the bar moves once for each trigger type: four steps a channel.
        // All four types are read whatever AltType says, while the upload sends only the chosen
        // one.
        read(a + QStringLiteral("TYPE?"), s.AltType[n], plain(TrigModeToText));
        read(a + QStringLiteral("EDGE:SLOPE?"), s.AltEdgeSlope[n], plain(EdgeSlopeToText));
        read(a + QStringLiteral("EDGE:COUPLING?"), s.AltEdgeCoupling[n], plain(CouplingToText));
        read(a + QStringLiteral("EDGE:LEVEL?"), s.AltEdgeLevel[n], divisions);
        read(a + QStringLiteral("EDGE:HOLDOFF?"), s.AltEdgeHoldoff[n], time);
        read(a + QStringLiteral("EDGE:SENSITIVITY?"), s.AltEdgeSensitivity[n], sensitivity);
        stepBar();
        read(a + QStringLiteral("PULSE:MODE?"), s.AltPulseMode[n], plain(PulseModeToText));
        read(a + QStringLiteral("PULSE:TIME?"), s.AltPulseWidth[n], time);
        read(a + QStringLiteral("PULSE:COUPLING?"), s.AltPulseCoupling[n], plain(CouplingToText));
        read(a + QStringLiteral("PULSE:LEVEL?"), s.AltPulseLevel[n], divisions);
        read(a + QStringLiteral("PULSE:HOLDOFF?"), s.AltPulseHoldoff[n], time);
        read(a + QStringLiteral("PULSE:SENSITIVITY?"), s.AltPulseSensitivity[n], sensitivity);
        stepBar();
        read(a + QStringLiteral("VIDEO:POLARITY?"), s.AltVideoPolarity[n], plain(VideoPolToText));
        read(a + QStringLiteral("VIDEO:MODE?"), s.AltVideoSync[n], plain(VideoSyncToText));
        read(a + QStringLiteral("VIDEO:LINE?"), s.AltVideoLine[n], asAnswered);
        read(a + QStringLiteral("VIDEO:STANDARD?"), s.AltVideoStandard[n], asAnswered);
        read(a + QStringLiteral("VIDEO:LEVEL?"), s.AltVideoLevel[n], divisions);
        read(a + QStringLiteral("VIDEO:SENSITIVITY?"), s.AltVideoSensitivity[n], sensitivity);
        stepBar();
        read(a + QStringLiteral("SLOPE:COUPLING?"), s.AltSlopeCoupling[n], plain(CouplingToText));
        read(a + QStringLiteral("SLOPE:MODE?"), s.AltSlopeMode[n], plain(SlopeModeToText));
        read(a + QStringLiteral("SLOPE:TIME?"), s.AltSlopeTime[n], time);
        read(a + QStringLiteral("SLOPE:LEVELA?"), s.AltSlopeLevelA[n], divisions);
        read(a + QStringLiteral("SLOPE:LEVELB?"), s.AltSlopeLevelB[n], divisions);
        read(a + QStringLiteral("SLOPE:SENSITIVITY?"), s.AltSlopeSensitivity[n], sensitivity);
        stepBar();
    }

    // L: logic analyser.
    read(QStringLiteral(":LA:DISPLAY?"), s.LADisplay, plain(OnOffToText));
    {
        const QString answer = io.query(QStringLiteral(":LA:STATUS?"));
        if (!io.failed()) {
            // The strict check and the conversion are separate: an answer such as "5abc" marks the
            // job bad although its leading 5 can still be unpacked.
            if (!InstrumentNumber(answer)) io.markBad();
            // Without a value that fits 32 bits, the channels and groups keep their old texts and
            // stay unmarked.
            if (const auto bits = Num::roundToInt32(Num::leadingNumber(answer))) {
                // Reverses the upload's packing: 129 switches on entries 16 (bit 0) and 9 (bit 7)
                // and sets the others to off. Bits above 15 are ignored.
                for (int k = 0; k < 16; ++k)
                    s.LAChannel[16 - k] = (*bits >> k) & 1 ? word(88) : word(89);
                // The group texts are derived, not asked for: a group is on only when all eight of
                // its channels are. A status of 255 switches on entries 9 to 16, so LAGroup1 is on
                // and LAGroup2 off.
                bool high = true, low = true;
                for (int e = 1; e <= 8; ++e)
                    high = high && s.LAChannel[e] == word(88);
                for (int e = 9; e <= 16; ++e)
                    low = low && s.LAChannel[e] == word(88);
                s.LAGroup2 = high ? word(88) : word(89);
                s.LAGroup1 = low ? word(88) : word(89);
                markCodes(s.LAChannel);
                mark(s.LAGroup2);
                mark(s.LAGroup1);
            }
        }
        stepBar();
    }
    q(QStringLiteral(":LA:GROUP2:SIZE?"), s.LAGroup2Size, plain(SizeToText));
    q(QStringLiteral(":LA:GROUP1:SIZE?"), s.LAGroup1Size, plain(SizeToText));
    {
        // Taken uncut, so a line feed ahead of the comma does not cost the second number. The
        // check below cuts the part after the comma itself.
        const QString answer = io.queryUncut(QStringLiteral(":LA:LOCATION?"));
        if (!io.failed()) {
            const int comma = answer.indexOf(QLatin1Char(','));
            // The answer "35,0" gives a = 35 and b = 0. Without a comma the whole answer is taken
            // as the second number and the first becomes 0, but the check below marks the job bad.
            const auto a = comma < 0 ? std::optional<std::uint32_t>(0) : packedNumber(answer.left(comma));
            const auto b = packedNumber(comma < 0 ? answer : answer.mid(comma + 1));
            // packedNumber looks only at the leading number, so "12x,5" would pass as 12 and 5.
            // This check asks that both parts be numbers as a whole.
            if (comma < 0 || !Num::toNumber(CutAtLF(answer.mid(comma + 1))) ||
                !Num::toNumber(answer.left(comma)))
                io.markBad();
            if (a && b) {
                // Takes 4 bits per channel, D0 and D8 lowest: a = 35 gives 3 for entry 16 and 2
                // for entry 15. The mask keeps each position within 0 to 15. Both numbers must be
                // present, so the sixteen positions are replaced together or not at all.
                for (int j = 0; j < 8; ++j) {
                    s.LAPosition[16 - j] = QString::number((*a >> (4 * j)) & 0xF);
                    s.LAPosition[16 - (8 + j)] = QString::number((*b >> (4 * j)) & 0xF);
                }
                markCodes(s.LAPosition);
            }
        }
        stepBar();
    }
    // The same query as for a digital trigger source, but converted by UserThresholdToText, as
    // this field is the analyser's own setting and not a trigger level.
    q(QStringLiteral(":LA:THRESHOLD?"), s.LAThreshold,
      [](const QString& a) { return UserThresholdToText(a); });

    // M: acquisition.
    q(QStringLiteral(":ACQUIRE:MODE?"), s.SamplingMode, plain(SampModeToText));
    q(QStringLiteral(":ACQUIRE:TYPE?"), s.Acquisition, plain(AcqTypeToText));
    q(QStringLiteral(":ACQUIRE:AVERAGES?"), s.Averages, asAnswered);

    // N: display.
    q(QStringLiteral(":DISPLAY:TYPE?"), s.DisplayType, plain(DispTypeToText));
    q(QStringLiteral(":DISPLAY:PERSIST?"), s.Persist, plain(OnOffToText));
    q(QStringLiteral(":DISPLAY:GRID?"), s.Grid, plain(GridToText));

    // Give the instrument back its active channel; with no answer there is nothing to give back.
    // A line that fails on it, or ends while it goes out, fails the job: the record is taken at
    // the job's end, once the line is known to have held.
    if (!savedActive.isEmpty()) io.send(QStringLiteral(":CHANNEL:ACTIVE ") + savedActive);
    // Nothing has reached CtrlSettings yet: the copy and its flags move into the callback that
    // finish() runs later. The outer s and taken are moved from after this, so read() and mark()
    // must not be used below this point.
    io.takeAtFinish([s = std::move(s), taken = std::move(taken)](bool ok) {
        // The verdict decides about the whole record and the flags about each field: a false ok
        // copies nothing, a true one copies only the slots that were marked.
        if (ok)
            for (int pos = 0; pos < CtrlState::SlotCount; ++pos)
                if (taken[std::size_t(pos)])
                    CtrlState::SlotText(CtrlState::CtrlSettings, pos) = CtrlState::SlotText(s, pos);
        // Runs for either verdict, and after the copying, so the tree is built from CtrlSettings
        // as they then stand.
        CtrlState::BuildCtrlTree();
    });
    // This result is provisional. The closing channel command leaves io with an unanswered send,
    // so finish() can still turn true into false if the serial line has ended meanwhile.
    return io.ok();
}

} // namespace TransferJobs
