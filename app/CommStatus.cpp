/*
 * Turns serial event codes into status texts and keeps the clock panels' texts current at little
 * cost. The clock works in two steps: it first compares the shown unit of time, and only when that
 * has turned does it format new texts and compare them with the old.
 */
#include "app/CommStatus.h"

#include <QDateTime>

// No value means there is nothing to report, which differs from an unlisted code such as 1005:
// that one gets the unknown text.
std::optional<QString> CommEventText(int code) {
    switch (code) {
    case 1:
    case 2:
        return std::nullopt;
    case 3:
        return QStringLiteral("Change in CTS Detected");
    case 4:
        return QStringLiteral("Change in DSR Detected");
    case 5:
        return QStringLiteral("Change in CD Detected");
    case 6:
        return QStringLiteral("The Phone is Ringing");
    case 7:
        return QStringLiteral("End of File Detected");
    case 1001:
        return QStringLiteral("Break Received");
    case 1002:
        return QStringLiteral("CTS Timeout");
    case 1003:
        return QStringLiteral("DSR Timeout");
    case 1004:
        return QStringLiteral("Framing Error");
    case 1006:
        return QStringLiteral("Overrun Error");
    case 1007:
        return QStringLiteral("Carrier Detect Timeout");
    case 1008:
        return QStringLiteral("Receive Buffer Overflow");
    case 1009:
        return QStringLiteral("Parity Error");
    case 1010:
        return QStringLiteral("Transmit Buffer Full");
    case 1011:
        return QStringLiteral("Error retrieving DCB");
    default:
        return QStringLiteral("Unknown error or event");
    }
}

// The locale's own short format decides the unit: HH:mm:ss contains an s and gives 1000 ms, HH:mm
// gives 60000.
StatusClockTexts::StatusClockTexts(const QLocale& locale)
    : locale(locale),
      unitMs(locale.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('s')) ? 1000 : 60000) {}

// Both divisions round down before 1970 too: with a 60000 ms unit, -1 gives (-1 - 60000 + 1) /
// 60000 = -1, where plain division would give 0, the following minute.
bool StatusClockTexts::update(qint64 msSinceEpoch) {
    // Zone offsets are whole minutes, so a unit of the epoch is a unit of local time.
    const qint64 unit = msSinceEpoch >= 0 ? msSinceEpoch / unitMs : (msSinceEpoch - unitMs + 1) / unitMs;
    // unitShown starts at the lowest value, so the first call gets past this check and fills the
    // texts.
    if (unit == unitShown) return false;
    unitShown = unit;
    // The zone's offset is looked up once a minute (offsets change only at whole minutes); the
    // seconds in between are the epoch's plus that offset.
    const qint64 minute = msSinceEpoch >= 0 ? msSinceEpoch / 60000 : (msSinceEpoch - 59999) / 60000;
    if (minute != offsetMinute) {
        offsetMinute = minute;
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(msSinceEpoch).offsetFromUtc()) * 1000;
    }
    // The offset is already added, so the sum is read as UTC to get local wall time without a
    // second zone lookup.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(msSinceEpoch + offsetMs, Qt::UTC);
    QString date = locale.toString(now.date(), QLocale::ShortFormat);
    QString time = locale.toString(now.time(), QLocale::ShortFormat);
    if (date == dateText && time == timeText) return false;
    dateText = std::move(date);
    timeText = std::move(time);
    return true;
}
