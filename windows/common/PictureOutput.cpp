#include "windows/common/PictureOutput.h"

#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/Texts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <array>
#include <vector>
#include <memory>

namespace PictureOutput {

namespace {

struct Kept {
    QPointer<QWidget> owner;
    Slot slot;
    QPointer<QPrintPreviewDialog> preview;
};
std::vector<Kept> kept; // the last made last

void release(Kept& k) {
    if (k.preview) {
        k.preview->close();
        k.preview->deleteLater();
    }
    k.preview = nullptr;
}

// Forgets entries whose preview or window is gone; a preview whose window has gone is closed.
void tidy() {
    for (Kept& k : kept)
        if (!k.owner) release(k);
    std::erase_if(kept, [](const Kept& k) { return !k.preview; });
}
PrinterSetup printerSetup;

QTemporaryDir& temporaryFolder() {
    // Made on first use with a name of its own (mode 0700), removed when the program ends.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tracemonde-print-XXXXXX"));
    return dir;
}

void letterPage(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

bool dialogSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void critical(const QString& description) {
    MsgBox(description, Prompt::Ok, Prompt::Critical);
}

} // namespace

void ReleasePrintComponent(QWidget* owner) {
    for (Kept& k : kept)
        if (k.owner == owner) release(k);
    tidy();
}

void ReleasePrintComponent(Slot slot) {
    for (Kept& k : kept)
        if (k.slot == slot) release(k);
    tidy();
}

void ReleasePrintComponents() {
    for (Kept& k : kept)
        release(k);
    tidy();
}

QWidget* KeptPreview(Slot slot) {
    tidy();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->slot == slot) return it->preview;
    return nullptr;
}

QWidget* KeptPreview(QWidget* owner) {
    tidy();
    for (const Kept& k : kept)
        if (k.owner == owner) return k.preview;
    return nullptr;
}

bool WriteBitmap(const QImage& picture, const QString& path, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    QString why;
    if (!writer.write(picture))
        why = writer.errorString();
    else
        why = SafeWrite::WriteFile(path, bytes);
    if (error) *error = why;
    return why.isEmpty();
}

bool ExportBitmap(const QImage& picture) {
    QString title, label;
    if (Lang::UILanguage == Lang::Chinese) {
        title = QStringLiteral("导出文件");
        label = QStringLiteral("位图文件 ");
    } else if (Lang::UILanguage == Lang::English) {
        title = QStringLiteral("Export File");
        label = QStringLiteral("BitMap Files ");
    }
    const QString path = prompts().saveFileName(title, QString(), label + QStringLiteral("(*.bmp)"));
    if (path.isEmpty()) return false;
    QString error;
    if (WriteBitmap(picture, path, &error)) return true;
    critical(error);
    return false;
}

Placement PagePlacement(Mode mode) {
    return {mode == Mode::Preview ? 0.6 : 1.1, 2.0, 7.28, 5.2};
}

QString TemporaryPicturePath() {
    QTemporaryDir& dir = temporaryFolder();
    return dir.isValid() ? dir.filePath(QStringLiteral("$Print.bmp")) : QString();
}

bool PaintPage(QPrinter& printer, const QImage& picture, Mode mode) {
    // Measured from the sheet's corner, not from the printable area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpi = printer.resolution();
    const Placement p = PagePlacement(mode);
    painter.drawImage(QRectF(p.left * dpi, p.top * dpi, p.width * dpi, p.height * dpi), picture);
    return painter.end();
}

bool PrintPicture(const QImage& picture, Mode mode, Slot slot, QWidget* parent) {
    const QString path = TemporaryPicturePath();
    QString error;
    if (path.isEmpty()) {
        error = QStringLiteral("No temporary folder for the picture: ") + QDir::tempPath();
    } else {
        QFile::remove(path); // a failed write below must not leave an older picture to print
        WriteBitmap(picture, path, &error);
    }
    QImage page;
    if (error.isEmpty() && !page.load(path, "BMP")) error = QStringLiteral("Cannot read back ") + path;
    if (!error.isEmpty()) {
        critical(error);
        return false;
    }

    ReleasePrintComponent(parent);
    if (mode == Mode::Preview) {
        auto* dialog = new QPrintPreviewDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        letterPage(*dialog->printer());
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                         [page](QPrinter* printer) { PaintPage(*printer, page, Mode::Preview); });
        kept.push_back({parent, slot, dialog});
        dialog->show();
        return true;
    }

    QPrinter printer(QPrinter::HighResolution);
    letterPage(printer);
    const bool chosen = printerSetup ? printerSetup(printer, parent) : dialogSetup(printer, parent);
    if (!chosen) return false;
    if (!PaintPage(printer, page, Mode::Print)) {
        MsgBox(QStringLiteral("The page could not be printed on ") +
                   (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()),
               Prompt::Ok, Prompt::NoIcon);
        return false;
    }
    return true;
}

void setPrinterSetup(PrinterSetup setup) {
    printerSetup = std::move(setup);
}

} // namespace PictureOutput
