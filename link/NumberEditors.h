#pragma once
// Put a number into a number text box and a unit list, choosing the unit that keeps the number
// readable. Each returns the text box's text followed by the unit text of the selected index.
#include <QString>

class QComboBox;
class QLineEdit;

// Unit list: 0 "MV", 1 "kV", 2 "V", 3 "mV", 4 "uV".
QString SetVoltEditor(QLineEdit& textBox, QComboBox& unitList, double v);
// Unit list: 0 "GHz", 1 "MHz", 2 "KHz", 3 "Hz", 4 "mHz".
QString SetFreqEditor(QLineEdit& textBox, QComboBox& unitList, double v);
// Unit list: 0 "ps", 1 "ns", 2 "us", 3 "ms", 4 "s".
QString SetTimeEditor(QLineEdit& textBox, QComboBox& unitList, double v);
// The fraction as a percentage with two decimals; unit list index 0.
QString SetPercentEditor(QLineEdit& textBox, QComboBox& unitList, double v);
