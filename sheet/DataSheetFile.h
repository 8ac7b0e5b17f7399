#pragma once
// The data sheet file (*.tmd): a line-oriented text file, one value per line, CR LF line ends,
// holding the sheet name and every document of the five kinds with its sample data.
#include "sheet/SheetState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace SheetFile {

// The maker and model series at the head of the program's files.
inline constexpr char CompanyName[] = "Quorl Technologies,Inc.";
inline constexpr char ModelSeries[] = "QM7200D";
// The first item of every data sheet file.
QString headerText();

// The FFT display word ("ON" of either interface language) that makes the MATH slot hold FFT
// samples; both languages count, so a file means the same whatever language writes or reads it.
bool isFFTOnWord(const QString& word);

// Writes the whole file to out. laShown is stored in every waveform record. False when a write
// failed.
bool writeDataSheet(QIODevice& out, const DataSheet& sheet, bool laShown);
QByteArray dataSheetBytes(const DataSheet& sheet, bool laShown);

// Reads a whole file into sheet, which should hold the open sheet beforehand: fields the file
// does not carry keep what the slot held. False on any fault (wrong header, a missing or bad item,
// a count, index or size out of range); sheet is then half-filled and must be thrown away.
bool readDataSheet(QByteArrayView bytes, DataSheet& sheet);

} // namespace SheetFile

// Saves the open sheet to path through a file beside it that is renamed over it. Playing replays
// are paused first. A failure shows a critical message and returns false, so the caller leaves
// DataSheetModified set. Neither DataSheetPath nor DataSheetModified is touched here.
bool WriteDataSheetFile(const QString& path);

// Reads path into the open sheet. Any fault shows a critical message (MessageText 12 for a file
// that is not a good data sheet) and leaves the open sheet exactly as it was.
bool ReadDataSheetFile(const QString& path);

// The last steps of the sheet's Save: write, and only when that worked clear DataSheetModified and
// put path at the head of the recent sheets. A failed save leaves the sheet marked modified.
bool SaveDataSheetFile(const QString& path);
