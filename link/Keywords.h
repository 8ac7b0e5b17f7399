#pragma once
// Translations between the words a setting is shown and stored in (the current language's
// Lang::DisplayText entries), the keywords the instrument is set with, and the keywords it answers
// with. Comparisons are exact: callers cut answers at their line feed first. An unknown text gives
// the pair's fallback, so a word of the other language is unknown until the stored settings have
// been translated.
#include <QString>
#include <optional>

namespace Keywords {

QString RunStopToCmd(const QString& displayText); // ":RUN" / ":STOP"
QString RunStopToText(const QString& answer);
QString OnOffToCmd(const QString& displayText); // "ON" / "OFF"
QString OnOffToText(const QString& answer);     // "ON" or "1" is on
QString SizeToCmd(const QString& displayText);  // "BIG" / "SMALL"
QString SizeToText(const QString& answer);
QString SampModeToCmd(const QString& displayText); // "RTIME" / "ETIME"
QString SampModeToText(const QString& answer);
QString AcqTypeToCmd(const QString& displayText);
QString AcqTypeToText(const QString& answer);
QString DispTypeToCmd(const QString& displayText);
QString DispTypeToText(const QString& answer);
QString GridToCmd(const QString& displayText);
QString GridToText(const QString& answer);
QString TrigModeToCmd(const QString& displayText); // ALTERNATIVE word <-> "ALTERNATION"
QString TrigModeToText(const QString& answer);
QString SweepToCmd(const QString& displayText); // no fallback: unknown gives ""
QString SweepToText(const QString& answer);     // no fallback: unknown gives ""
QString CouplingToCmd(const QString& displayText);
QString CouplingToText(const QString& answer);
QString EdgeSlopeToCmd(const QString& displayText); // RISING word <-> "POSITIVE" ...
QString EdgeSlopeToText(const QString& answer);
QString PulseModeToCmd(const QString& displayText); // "+LESSTHAN" ...; answers "+LESS THAN" ...
QString PulseModeToText(const QString& answer);
QString SlopeModeToCmd(const QString& displayText); // same keywords as the pulse mode
QString SlopeModeToText(const QString& answer);
QString VideoPolToCmd(const QString& displayText);
QString VideoPolToText(const QString& answer);
QString VideoSyncToCmd(const QString& displayText); // "ALLlines" ...; answers "ALL LINES" ...
QString VideoSyncToText(const QString& answer);
QString DurationWhenToCmd(const QString& displayText);
QString DurationWhenToText(const QString& answer);

// "Y-T" -> "YT", "X-Y" -> "XY", anything else -> "SCANNING". The lvalue form also writes the
// trimmed text back into the caller's variable, as the stored setting is kept trimmed.
QString TimeFormatToCmd(QString& displayText);
QString TimeFormatToCmd(const QString& displayText);
// "SCANNING" -> "Roll"; every other answer is returned unchanged.
QString TimeFormatToText(const QString& answer);

// "CH1" -> "CHANNEL1", "CH2" -> "CHANNEL2", the AC-line word -> "ACLINE", "EXT", "EXT5"; any other
// text is a logic channel name: "D7" -> "DIGITAL7". The empty text has no channel number to take:
// nothing is returned and the caller skips the command.
std::optional<QString> TrigSourceToCmd(const QString& displayText);
// "ACLINE" -> the AC-line word; every other answer is returned unchanged.
QString TrigSourceToText(const QString& answer);

// "PAL/SECAM" -> "PALSECAM"; every other text ("NTSC") is returned unchanged.
QString VideoStdToCmd(const QString& displayText);

} // namespace Keywords
