/*
 * Turns a number into the text and unit index of an editor's two widgets. The volt, frequency and
 * time setters test their ranges from the largest value down, scale the number into a Choice and
 * hand it to apply, which fills both widgets and builds the returned text. The percent setter has
 * a single unit and does this itself.
 */
#include "link/NumberEditors.h"

#include "core/Numbers.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

namespace {

struct Choice {
    double shown; // the value in the chosen unit; NaN for out of range
    int index;
};

// units must not be empty: its last entry serves when the list selects nothing (index -1) or an
// index beyond units.
QString apply(QLineEdit& textBox, QComboBox& unitList, Choice c, std::initializer_list<const char*> units) {
    textBox.setText(std::isnan(c.shown) ? QStringLiteral("???.?") : Num::formatNumber(c.shown, u"0.000"));
    unitList.setCurrentIndex(c.index);
    // The list may not hold the index asked for; the unit follows what it really selects.
    const int selected = unitList.currentIndex();
    const auto* last = units.end() - 1;
    const char* unit = selected >= 0 && selected < int(units.size()) ? units.begin()[selected] : *last;
    return textBox.text() + QString::fromLatin1(unit);
}

constexpr double outOfRange = NAN;

} // namespace

// 1500 gives "1.500kV" and -0.0005 gives "-500.000uV". Exactly 1e9 is still shown, in MV, while
// -1e9 is out of range. NaN fails every comparison and keeps the initial Choice.
QString SetVoltEditor(QLineEdit& textBox, QComboBox& unitList, double v) {
    Choice c{outOfRange, 2};
    if (v > 1e9)
        c = {outOfRange, 2};
    else if (v >= 1e6)
        c = {v / 1e6, 0};
    else if (v >= 1e3)
        c = {v / 1e3, 1};
    else if (v >= 1)
        c = {v, 2};
    else if (v >= 1e-3)
        c = {v * 1e3, 3};
    else if (v >= 1e-6)
        c = {v * 1e6, 4};
    else if (v > -1e-3)
        c = {v * 1e6, 4};
    else if (v > -1)
        c = {v * 1e3, 3};
    else if (v > -1e3)
        c = {v, 2};
    else if (v > -1e6)
        c = {v / 1e3, 1};
    else if (v > -1e9)
        c = {v / 1e6, 0};
    return apply(textBox, unitList, c, {"MV", "kV", "V", "mV", "uV"});
}

QString SetFreqEditor(QLineEdit& textBox, QComboBox& unitList, double v) {
    Choice c{outOfRange, 3};
    if (v > 1e12)
        c = {outOfRange, 3};
    else if (v >= 1e9)
        c = {v / 1e9, 0};
    else if (v >= 1e6)
        c = {v / 1e6, 1};
    else if (v >= 1e3)
        c = {v / 1e3, 2};
    else if (v >= 1)
        c = {v, 3};
    else if (v >= 0)
        c = {v * 1e3, 4};
    return apply(textBox, unitList, c, {"GHz", "MHz", "KHz", "Hz", "mHz"});
}

// The unit is chosen before rounding, so 0.9999999 becomes 999.9999 ms and shows as "1000.000ms".
// Zero shows in ps; 1000 and -1000 are both out of range.
QString SetTimeEditor(QLineEdit& textBox, QComboBox& unitList, double v) {
    Choice c{outOfRange, 4};
    if (v >= 1000)
        c = {outOfRange, 4};
    else if (v >= 1)
        c = {v, 4};
    else if (v >= 1e-3)
        c = {v * 1e3, 3};
    else if (v >= 1e-6)
        c = {v * 1e6, 2};
    else if (v >= 1e-9)
        c = {v * 1e9, 1};
    else if (v >= 1e-12)
        c = {v * 1e12, 0};
    else if (v > -1e-9)
        c = {v * 1e12, 0};
    else if (v > -1e-6)
        c = {v * 1e9, 1};
    else if (v > -1e-3)
        c = {v * 1e6, 2};
    else if (v > -1)
        c = {v * 1e3, 3};
    else if (v > -1000)
        c = {v, 4};
    return apply(textBox, unitList, c, {"ps", "ns", "us", "ms", "s"});
}

// 0.125 gives "12.50%". There is no range test, and the sign is added whatever the list selects.
QString SetPercentEditor(QLineEdit& textBox, QComboBox& unitList, double v) {
    textBox.setText(Num::formatNumber(v * 100, u"0.00"));
    unitList.setCurrentIndex(0);
    return textBox.text() + QStringLiteral("%");
}
