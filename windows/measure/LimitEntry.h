#pragma once
// Limit entry of the pass/fail dialog as plain code: the unit list of each family, what a typed
// number box holds, and the limit a number and a chosen unit give.
#include "windows/measure/MeasureTable.h"

#include <QString>
#include <QStringList>
#include <span>

namespace Measure {

// The unit list of a family in list order: volt "MV" .. "uV", frequency "GHz" .. "mHz", time
// "ps" .. "s", percent "%". The display writers select entries by these positions.
QStringList UnitList(Family family);

// What a change of a number box asks for.
enum class EntryAction {
    Keep,      // empty, or a lone minus while typing: the limit keeps its value
    WriteBack, // a number: store it with the chosen unit
    Invalid,   // anything else: the message, then the box is emptied
};
struct EntryCheck {
    EntryAction action = EntryAction::Keep;
    double number = 0;
};
// Blanks around the text aside, a number is an optional sign, digits with an optional "." and
// fraction, and an optional exponent ("5", "-2", "5.", ".5", "2e-3").
EntryCheck CheckEntry(const QString& text);

// The limit in base units for a number in unit unitIndex of the family's list: large units
// multiply, small ones and percent divide ("5" "mV" is 5 / 1000). A number written with a bare
// decimal point ("5.") counts like the digits before it. 0 when no unit of the list is chosen.
double LimitFromEntry(Family family, double number, int unitIndex);

} // namespace Measure
