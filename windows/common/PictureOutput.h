#pragma once
// Bitmap export, print preview and printing of a window's drawing picture, written once for every
// window that prints (waveform, memory waveform, record replay, the virtual panel). The caller draws
// the picture; print and preview take a picture drawn for them (700 x 500 for the 7 : 5 windows) and
// place it on the page Page Setup chose (US Letter, portrait at first).
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <functional>

class QWidget;

namespace PictureOutput {

// A print preview outlives the click that made it: one is kept for the whole program, in the slot
// of the window kind that made it. Every print or preview first releases the one kept, whichever
// window made it.
enum class Slot { MemWave = 0, Wave = 1, Record = 2, Panel = 3 };
constexpr int SlotCount = 4;

// Closes and frees the preview kept for a kind (a window's unload releases its kind's slot: any
// waveform window's unload the preview another waveform window made), or the one kept at all.
void ReleasePrintComponent(Slot slot);
void ReleasePrintComponents();
// The preview kept for a kind; null when none is open.
QWidget* KeptPreview(Slot slot);

// The paper and orientation of every print and preview: US Letter, portrait, until Page Setup
// chooses others.
QPageLayout PageChoice();
void setPageChoice(const QPageSize& paper, QPageLayout::Orientation orientation);
// File > Page Setup: the platform's page dialog where the printer is a system one, else a small
// dialog of paper and orientation; run shows the dialog modally. An accepted choice is kept for
// every later print; a cancel changes nothing.
void RunPageSetup(QWidget* parent, const std::function<void(class QDialog&)>& run);

// Asks for a file ("Export File" / "BitMap Files (*.bmp)", see BitmapPath) and writes the picture to it as a
// Windows bitmap, through a temporary file beside it. A cancel writes and shows nothing; a file
// that cannot be written is reported once with the system's description (critical icon) and keeps
// what it held. Returns true when the file was written.
bool ExportBitmap(const QImage& picture);
// The file a chosen name saves to: a name typed without an extension gets ".bmp".
QString BitmapPath(const QString& chosen);
// The same without the dialog.
bool WriteBitmap(const QImage& picture, const QString& path, QString* error = nullptr);

enum class Mode { Preview, Print };

// Where the picture goes on the page, in inches from its corner.
struct Placement {
    double left, top, width, height;
};
Placement PagePlacement(Mode mode);

// The temporary picture handed to print and preview: "$Print.bmp" in a folder of this run's own
// under the system's temporary folder, removed when the program ends.
QString TemporaryPicturePath();

// Writes the picture to the temporary file and shows it in a preview (kept in the kind's slot) or
// prints it.
// A failed write is reported once (critical icon) and nothing is printed or previewed, so no older
// picture ever is. A print that fails afterwards is reported in a plain box. Returns true when the
// preview was shown or the page printed; a cancelled printer choice returns false silently.
bool PrintPicture(const QImage& picture, Mode mode, Slot slot, QWidget* parent = nullptr);

// Paints the picture on the printer's page at the mode's place (what preview and print both draw).
bool PaintPage(QPrinter& printer, const QImage& picture, Mode mode);

// How a print gets its printer: by default the print dialog (false: cancelled). Tests install one
// that prints to a PDF file; an empty function restores the dialog.
using PrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrinterSetup(PrinterSetup setup);

} // namespace PictureOutput
