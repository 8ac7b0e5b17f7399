#pragma once
// Tab-separated text exports for spreadsheets: the data-table export, and the safe file write and
// field cleaning that the measurement export shares.
#include "sheet/Records.h"

#include <QByteArray>
#include <QString>

// The export's bytes: maker line, the label, the column header, then rows 1..Count (at most
// DataDoc::MaxCount; entries the arrays lack are empty). Each line ends with CR LF; texts are
// UTF-8 and cleaned by FieldText.
QByteArray dataTextBytes(const DataDoc& doc);

// Writes the export of DataDoc slot index to file. A failure shows a critical message with the
// system's description; the result says whether the file was written.
bool ExportDataText(const QString& file, int index);

// A text as one field of a tab-separated line: tab, CR and LF become blanks, so a text from the
// instrument or a sheet file can neither split a column nor start a row.
QString FieldText(const QString& text);

// Writes bytes to file through a temporary file beside it that is renamed over the target only when
// every byte was written. A failure shows the system's description with the critical icon and
// returns false; an existing file stays as it was and no partial file is left.
bool WriteTextExport(const QString& file, const QByteArray& bytes);
