#include "sheet/DataTextExport.h"

#include "core/Prompts.h"
#include "sheet/DataSheetFile.h"
#include "sheet/SheetState.h"

#include <QSaveFile>

QByteArray dataTextBytes(const DataDoc& doc) {
    QByteArray out;
    auto line = [&out](const QString& text) {
        out += text.toUtf8();
        out += "\r\n";
    };
    line(QLatin1String(SheetFile::CompanyName) + QLatin1String(" -[Data]"));
    line({});
    line({});
    line({});
    line(doc.Label);
    line({});
    line({});
    line(QStringLiteral("NO.\tTime\tVoltage"));
    line({});
    static const QString empty;
    for (std::int64_t k = 1; k <= doc.Count; ++k) {
        const auto i = std::size_t(k);
        // The blank before the number stands where a plus sign would.
        line(QLatin1Char(' ') + QString::number(k) + QLatin1String(" \t") +
             (i < doc.Time.size() ? doc.Time[i] : empty) + QLatin1Char('\t') +
             (i < doc.Volt.size() ? doc.Volt[i] : empty));
    }
    return out;
}

bool ExportDataText(const QString& file, int index) {
    if (index < 0 || index >= int(SheetState::DataDoc.size())) return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        MsgBox(out.errorString(), Prompt::Ok, Prompt::Critical);
        return false;
    }
    const QByteArray bytes = dataTextBytes(SheetState::DataDoc[index]);
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        const QString why = out.errorString();
        out.cancelWriting();
        MsgBox(why, Prompt::Ok, Prompt::Critical);
        return false;
    }
    return true;
}
