#include "windows/common/PictureOutput.h"

#include "core/Prompts.h"
#include "core/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QSaveFile>
#include <QTemporaryDir>
#include <array>
#include <memory>

namespace PictureOutput {

namespace {

std::array<QPointer<QPrintPreviewDialog>, SlotCount> kept;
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

void ReleasePrintComponent(Slot slot) {
    QPointer<QPrintPreviewDialog>& p = kept[static_cast<std::size_t>(slot)];
    if (p) {
        p->close();
        p->deleteLater();
    }
    p = nullptr;
}

void ReleasePrintComponents() {
    for (int i = 0; i < SlotCount; ++i)
        ReleasePrintComponent(static_cast<Slot>(i));
}

QWidget* KeptPreview(Slot slot) {
    return kept[static_cast<std::size_t>(slot)];
}

bool WriteBitmap(const QImage& picture, const QString& path, QString* error) {
    QSaveFile file(path);
    // The write test: a file that cannot be written keeps what it holds.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "BMP");
    if (!writer.write(picture)) {
        if (error) *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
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

    ReleasePrintComponents();
    if (mode == Mode::Preview) {
        auto* dialog = new QPrintPreviewDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        letterPage(*dialog->printer());
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                         [page](QPrinter* printer) { PaintPage(*printer, page, Mode::Preview); });
        kept[static_cast<std::size_t>(slot)] = dialog;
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
