/*
 * Turns the content of a limit's number box and a chosen unit into a limit in base units. The
 * constant table of each family serves both as the list the user picks from and as the key to the
 * conversion, since UnitList and LimitFromEntry go through the same unitsOf. Moving a table line
 * therefore changes the meaning of every unit index of that family.
 */
#include "windows/measure/LimitEntry.h"

#include "core/Numbers.h"

namespace Measure {

namespace {

// Factor of each unit to the stored value; divide says whether the factor divides.
struct Unit {
    const char* name;
    double factor;
    bool divide;
};

const std::array<Unit, 5> VoltUnits{
    {{"MV", 1e6, false}, {"kV", 1e3, false}, {"V", 1, false}, {"mV", 1e3, true}, {"uV", 1e6, true}}};
const std::array<Unit, 5> FreqUnits{
    {{"GHz", 1e9, false}, {"MHz", 1e6, false}, {"kHz", 1e3, false}, {"Hz", 1, false}, {"mHz", 1e3, true}}};
const std::array<Unit, 5> TimeUnits{
    {{"ps", 1e12, true}, {"ns", 1e9, true}, {"us", 1e6, true}, {"ms", 1e3, true}, {"s", 1, false}}};
const std::array<Unit, 1> PercentUnits{{{"%", 100, true}}};

std::span<const Unit> unitsOf(Family family) {
    switch (family) {
    case Family::Volt:
        return VoltUnits;
    case Family::Frequency:
        return FreqUnits;
    case Family::Time:
        return TimeUnits;
    case Family::Percent:
        return PercentUnits;
    }
    // Reached only by a value outside the enum: the empty span makes UnitList empty and
    // LimitFromEntry return 0.
    return {};
}

} // namespace

QStringList UnitList(Family family) {
    QStringList out;
    for (const Unit& u : unitsOf(family))
        out << QString::fromLatin1(u.name);
    return out;
}

EntryCheck CheckEntry(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("-")) return {};
    if (const auto v = Num::toNumber(text)) return {EntryAction::WriteBack, *v};
    return {EntryAction::Invalid, 0};
}

double LimitFromEntry(Family family, double number, int unitIndex) {
    const auto units = unitsOf(family);
    if (unitIndex < 0 || unitIndex >= int(units.size())) return 0;
    const Unit& u = units[std::size_t(unitIndex)];
    // Dividing by a whole factor rounds once, so 5 mV becomes the double nearest to 0.005;
    // multiplying by an already rounded 0.001 would round twice.
    return u.divide ? number / u.factor : number * u.factor;
}

} // namespace Measure
