#pragma once
// Tab-separated text export of a data-table record, for spreadsheets.
#include "sheet/Records.h"

#include <QByteArray>
#include <QString>

// The export's bytes: maker line, the label, the column header, then rows 1..Count.
QByteArray dataTextBytes(const DataDoc& doc);

// Writes the export of DataDoc slot index to file. A failure shows a critical message with the
// system's description; the result says whether the file was written.
bool ExportDataText(const QString& file, int index);
