#pragma once
// The 18 measurements as plain data: their families, the order of the window's rows (which the
// export keeps) and of the limits dialog's list, the pass/fail verdict of one row, and the
// measurement text export. Nothing here talks to the instrument or needs a window.
#include "sheet/Records.h"

#include <QByteArray>
#include <QString>
#include <array>

class QComboBox;
class QLineEdit;

namespace Measure {

// How a measurement's value text is read and its limits are written.
enum class Family { Volt, Frequency, Time, Percent };

Family FamilyOf(int item); // item 0..17 of MeasureDoc::Items

// One row of the window's table (and of the export): the record item it shows, its name entry of
// DisplayText and its picture (1-based, pictures 12..14 are not in row order).
struct Row {
    int item;
    int nameEntry;
    int picture;
};
extern const std::array<Row, 18> Rows;

// One position of the limits dialog's list: the item it edits and its name entry. The list follows
// the DisplayText entries 145..162, not the window's rows.
struct ListEntry {
    int item;
    int nameEntry;
};
extern const std::array<ListEntry, 18> DialogList;

// The measurement name of a DisplayText entry in the current language.
QString NameText(int entry);

// The four verdicts in a language (0 Chinese, 1 English); empty texts for any other language.
struct VerdictTexts {
    QString unreadable, under, over, pass;
};
VerdictTexts VerdictsFor(int language);

// Writes limits as the table shows them ("100.000mV", "1.000KHz", "40.00%"), through a number box
// and a unit list of five entries (the window's hidden scratch controls).
class LimitWriter {
public:
    LimitWriter(QLineEdit& box, QComboBox& units);
    QString write(Family family, double value);

private:
    QLineEdit& box;
    QComboBox& units;
};

// Gives the five unit entries to a scratch list, so that the writers can select indices 0..4.
void FillScratchUnits(QComboBox& units);

// Columns 3 to 5 of one row. A row is tested when its value is not empty and its test is on.
struct RowCells {
    bool tested = false;
    QString lower, upper, verdict;
};

// Tests item against its limits: clears item.Result, and for a tested row stores the verdict there.
// A value that does not read (no unit, "*****", an unknown prefix) fails; a value on a limit passes;
// the lower limit is tested first.
RowCells EvaluateItem(MeasureItem& item, Family family, const VerdictTexts& verdicts, LimitWriter& writer);

// The measurement export: maker line, four empty lines, the label, an empty line, the header and
// the 18 rows in row order, each line ended by CR LF, UTF-8. Limits of items whose test is off are
// empty. A value is cut at its first line feed; texts from the instrument lose what would still
// break a column (tab, CR, LF).
QByteArray MeasureExportFile(const MeasureDoc& doc, LimitWriter& writer);

// Writes the export of MeasureDoc slot index to file (sheet/DataTextExport's safe write: a failure
// is shown and leaves no partial file). False for a slot outside the sheet or a failed write.
bool ExportMeasureFile(const QString& file, int index, LimitWriter& writer);

} // namespace Measure
