/*
 * Holds the fixed tables of the 18 measurements and judges and exports their values. An item
 * number leads through FamilyOf to a family, and the family selects both the parser for the value
 * text and the editor function that formats the limits. EvaluateItem stores its verdict in the
 * item, and the export later prints that stored text without judging again, so the evaluation has
 * to come first. Formatting runs through the controls held by LimitWriter, so each written limit
 * passes through the same box and unit list.
 */
#include "windows/measure/MeasureTable.h"

#include "core/Texts.h"
#include "link/NumberEditors.h"
#include "link/ReplyParse.h"
#include "sheet/DataSheetFile.h"
#include "sheet/DataTextExport.h"
#include "sheet/SheetState.h"

#include <QComboBox>
#include <QLineEdit>

namespace Measure {

// Items 0 to 6 and 15 are voltages and come out of the default case, as does a number outside
// 0..17; a new item of another family needs its own case here.
Family FamilyOf(int item) {
    switch (item) {
    case 7:
        return Family::Frequency;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return Family::Time;
    case 13:
    case 14:
    case 16:
    case 17:
        return Family::Percent;
    default:
        return Family::Volt;
    }
}

// Each item 0..17 appears exactly once. MeasureExportFile uses the item number as an index without
// checking it, so a number outside that range must not get in.
const std::array<Row, 18> Rows{{{0, 145, 1},
                                {1, 146, 2},
                                {2, 147, 3},
                                {3, 148, 4},
                                {15, 149, 5},
                                {4, 151, 6},
                                {5, 152, 7},
                                {6, 150, 8},
                                {13, 154, 9},
                                {14, 153, 10},
                                {7, 155, 11},
                                {8, 157, 13},
                                {9, 158, 14},
                                {10, 156, 12},
                                {11, 159, 15},
                                {12, 160, 16},
                                {16, 161, 17},
                                {17, 162, 18}}};

// Holds the same item and name pairs as Rows in another order: position 5 edits item 6 here, while
// row 5 of the window shows item 4. A changed name entry has to change in both tables.
const std::array<ListEntry, 18> DialogList{{{0, 145},
                                            {1, 146},
                                            {2, 147},
                                            {3, 148},
                                            {15, 149},
                                            {6, 150},
                                            {4, 151},
                                            {5, 152},
                                            {14, 153},
                                            {13, 154},
                                            {7, 155},
                                            {10, 156},
                                            {8, 157},
                                            {9, 158},
                                            {11, 159},
                                            {12, 160},
                                            {16, 161},
                                            {17, 162}}};

QString NameText(int entry) {
    // A number outside the text table gives an empty name instead of an access past its end.
    if (entry < 0 || entry >= int(Lang::DisplayText.size())) return {};
    return Lang::DisplayText[std::size_t(entry)];
}

VerdictTexts VerdictsFor(int language) {
    if (language == Lang::English)
        return {QStringLiteral("Fail"), QStringLiteral("Fail [Under Limit]"),
                QStringLiteral("Fail [Over Limit]"), QStringLiteral("Pass")};
    if (language == Lang::Chinese)
        return {QStringLiteral("失败"), QStringLiteral("失败 [低于下限]"), QStringLiteral("失败 [高于上限]"),
                QStringLiteral("通过")};
    return {};
}

// Only references are kept, so the box and the list must outlive the writer.
LimitWriter::LimitWriter(QLineEdit& box, QComboBox& units) : box(box), units(units) {}

QString LimitWriter::write(Family family, double value) {
    switch (family) {
    case Family::Volt:
        return SetVoltEditor(box, units, value);
    case Family::Frequency:
        return SetFreqEditor(box, units, value);
    case Family::Time:
        return SetTimeEditor(box, units, value);
    case Family::Percent:
        return SetPercentEditor(box, units, value);
    }
    return {};
}

void FillScratchUnits(QComboBox& units) {
    units.addItems({QStringLiteral("Mv"), QStringLiteral("kv"), QStringLiteral("v"), QStringLiteral("mv"),
                    QStringLiteral("uv")});
}

namespace {

double readValue(Family family, const QString& text) {
    switch (family) {
    case Family::Volt:
        return ParseVoltM(text);
    case Family::Frequency:
        return ParseFreq(text);
    case Family::Time:
        return ParseTime(text);
    case Family::Percent:
        return ParsePercent(text);
    }
    return 0;
}

} // namespace

RowCells EvaluateItem(MeasureItem& item, Family family, const VerdictTexts& verdicts, LimitWriter& writer) {
    // Cleared before the early return, so an item that is switched off or has lost its value does
    // not keep an old verdict for the export.
    item.Result.clear();
    RowCells cells;
    if (item.Value.isEmpty() || !item.Enabled) return cells;
    cells.tested = true;
    cells.lower = writer.write(family, item.Lower);
    cells.upper = writer.write(family, item.Upper);
    const double v = readValue(family, item.Value);
    // The parsers report an unreadable text through this shared flag, not through their result, so
    // it has to be looked at before another value is parsed.
    if (!LinkValues::ValueValid)
        cells.verdict = verdicts.unreadable;
    else if (v < item.Lower)
        cells.verdict = verdicts.under;
    else if (v <= item.Upper)
        cells.verdict = verdicts.pass;
    else
        cells.verdict = verdicts.over;
    item.Result = cells.verdict;
    return cells;
}

QByteArray MeasureExportFile(const MeasureDoc& doc, LimitWriter& writer) {
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += text.toUtf8();
        out += "\r\n";
    };
    line(QLatin1String(Lang::CompanyName) + QLatin1String(" -[Measure]"));
    for (int i = 0; i < 4; ++i)
        line({});
    line(FieldText(doc.Label));
    line({});
    // The header is the same in both languages.
    line(QStringLiteral("  类型\t   值\t  下限\t  上限\t通过&失败"));
    const QChar tab(QLatin1Char('\t'));
    for (const Row& row : Rows) {
        const MeasureItem& item = doc.Items[std::size_t(row.item)];
        QString lower, upper;
        // The texts stay empty for an item that is off, but the tabs are still written, so the
        // columns keep their places.
        if (item.Enabled) {
            lower = writer.write(FamilyOf(row.item), item.Lower);
            upper = writer.write(FamilyOf(row.item), item.Upper);
        }
        // The cut comes before FieldText, which drops line feeds: the other way round the cut
        // would find none, and the text after the first line would run into the value.
        line(FieldText(NameText(row.nameEntry)) + tab + FieldText(CutAtLF(item.Value)) + tab + lower + tab +
             upper + tab + FieldText(item.Result));
    }
    return out;
}

bool ExportMeasureFile(const QString& file, int index, LimitWriter& writer) {
    // The only range check on the slot; MeasureExportFile itself takes a document, not an index.
    if (index < 0 || index >= int(SheetState::MeasureDoc.size())) return false;
    return WriteTextExport(file, MeasureExportFile(SheetState::MeasureDoc[std::size_t(index)], writer));
}

} // namespace Measure
