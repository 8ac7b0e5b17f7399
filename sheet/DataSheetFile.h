#pragma once
// The data sheet file (*.tmd): a line-oriented text file, one value per line, CR LF line ends,
// holding the sheet name and every document of the five kinds with its sample data.
#include "sheet/SheetState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QIODevice;

namespace SheetFile {

// The first item of every data sheet file.
QString headerText();

// The FFT display word ("ON" of either interface language) that makes the MATH slot hold FFT
// samples; both languages count, so a file means the same whatever language writes or reads it.
bool isFFTOnWord(const QString& word);

// Writes the whole file to out. laShown is stored in every waveform record. False when a write
// failed.
bool writeDataSheet(QIODevice& out, const DataSheet& sheet, bool laShown);
QByteArray dataSheetBytes(const DataSheet& sheet, bool laShown);

enum class ReadResult {
    Ok,
    Bad,     // a wrong header, a missing or bad item, a count, index or size out of range
    NotUtf8, // a text item whose bytes are not UTF-8
};

// Reads a whole file into sheet, which should hold the open sheet beforehand: fields the file
// does not carry keep what the slot held. On any fault sheet is half-filled and must be thrown
// away. The device is read piece by piece from its position to its end (a file, not a stream).
ReadResult readDataSheet(QByteArrayView bytes, DataSheet& sheet);
ReadResult readDataSheet(QIODevice& in, DataSheet& sheet);

} // namespace SheetFile

// Saves the open sheet to path through a file beside it that is renamed over it. Playing replays
// are paused first. A failure shows a critical message and returns false, so the caller leaves
// DataSheetModified set. Neither DataSheetPath nor DataSheetModified is touched here.
bool WriteDataSheetFile(const QString& path);

// Reads path into the open sheet. Any fault shows a critical message (MessageText 12 for a file
// that is not a good data sheet, 15 for a sheet with the right head whose texts are not UTF-8) and
// leaves the open sheet exactly as it was. With failures given, the messages are added there in
// order instead of shown, for a caller that has something to put back before the user reads them.
bool ReadDataSheetFile(const QString& path, QStringList* failures = nullptr);

// The last steps of the sheet's Save: write, and only when that worked clear DataSheetModified and
// put path at the head of the recent sheets. A failed save leaves the sheet marked modified.
bool SaveDataSheetFile(const QString& path);
