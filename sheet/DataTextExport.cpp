/*
 * Turns one data slot into tab-separated UTF-8 text and puts it on disk. The whole text is built
 * in memory before the file is touched, so the write step only handles finished bytes. A write
 * error comes back as a text; an empty one means success, and any other is shown to the user and
 * becomes a false result.
 */
#include "sheet/DataTextExport.h"

#include "core/Texts.h"
#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "sheet/DataSheetFile.h"
#include "sheet/SheetState.h"

#include <algorithm>

QString FieldText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return out;
}

QByteArray dataTextBytes(const DataDoc& doc) {
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += text.toUtf8();
        out += "\r\n";
    };
    line(QLatin1String(Lang::CompanyName) + QLatin1String(" -[Data]"));
    line({});
    line({});
    line({});
    line(FieldText(doc.Label));
    line({});
    line({});
    line(QStringLiteral("NO.\tTime\tVoltage"));
    line({});
    static const QString empty;
    // A record never holds more points than a download gives, whatever its count says.
    const std::int32_t count = std::min(doc.Count, DataDoc::MaxCount);
    // Rows start at 1, so element 0 of both arrays is not exported: a Count of 3 reads elements 1
    // to 3. A zero or negative Count leaves just the nine lines above.
    for (std::int32_t k = 1; k <= count; ++k) {
        const auto i = std::size_t(k);
        // The blank before the number stands where a plus sign would.
        line(QLatin1Char(' ') + QString::number(k) + QLatin1String(" \t") +
             FieldText(i < doc.Time.size() ? doc.Time[i] : empty) + QLatin1Char('\t') +
             FieldText(i < doc.Volt.size() ? doc.Volt[i] : empty));
    }
    return out;
}

bool WriteTextExport(const QString& file, const QByteArray& bytes) {
    const QString why = SafeWrite::WriteFile(file, bytes);
    if (why.isEmpty()) return true;
    MsgBox(why, Prompt::Ok, Prompt::Critical);
    return false;
}

bool ExportDataText(const QString& file, int index) {
    // A bad index returns false without a message, unlike a failed write.
    if (index < 0 || index >= int(SheetState::DataDoc.size())) return false;
    return WriteTextExport(file, dataTextBytes(SheetState::DataDoc[index]));
}
