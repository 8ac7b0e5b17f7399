#pragma once
// The status bar's texts: the text of a serial-port event, and the date and time panels.
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>

// The status-bar text of a serial-port event; none for data received (2) and send buffer low (1).
std::optional<QString> CommEventText(int code);

// The date and time panels. They show the locale's short formats, whole minutes in most (seconds
// in some), so the clock's tick looks up the local time (the zone's rules, the formats) only when
// the shown unit has turned since the texts were made; in between a tick costs one read of the
// system clock.
class StatusClockTexts {
public:
    explicit StatusClockTexts(const QLocale& locale = QLocale::system());
    // Brings the texts up to msSinceEpoch; true when either text changed.
    bool update(qint64 msSinceEpoch);
    const QString& date() const { return dateText; }
    const QString& time() const { return timeText; }

private:
    QLocale locale;
    qint64 unitMs; // a second when the time shows seconds, else a minute
    qint64 unitShown = std::numeric_limits<qint64>::min();
    // The zone's offset (ms) in the minute it was looked up for.
    qint64 offsetMinute = std::numeric_limits<qint64>::min(), offsetMs = 0;
    QString dateText, timeText;
};
