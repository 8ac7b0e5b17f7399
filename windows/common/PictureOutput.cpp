/*
 * Turns a finished picture into a BMP file, a preview window or a printed page. PrintPicture
 * writes the picture to a temporary file, reads it back and hands that copy to PaintPage, directly
 * for a print or through the preview's paint signal. Both routes take their paper from the page
 * choice that RunPageSetup updates, and both clear the single kept preview through release()
 * before going on. Failed writes travel back as error texts, which the callers show.
 */
#include "windows/common/PictureOutput.h"

#include "core/Prompts.h"
#include "core/SafeWrite.h"
#include "core/Texts.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QPageSetupDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace PictureOutput {

namespace {

// When the user closes the preview the QPointer turns null, while the record and its slot stay
// until release().
struct Kept {
    Slot slot;
    QPointer<QPrintPreviewDialog> preview;
};
std::optional<Kept> kept; // the one preview the program keeps

// Needs no open preview: with nothing kept, or a window already destroyed, it only resets the
// record.
void release() {
    if (kept && kept->preview) {
        kept->preview->close();
        kept->preview->deleteLater();
    }
    kept.reset();
}

// Handed out by reference so that a choice stored through setPageChoice reaches each printer
// choosePage prepares afterwards.
QPageLayout& pageChoice() {
    static QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    return layout;
}

// While this is empty, PrintPicture asks through dialogSetup.
PrinterSetup printerSetup;

QTemporaryDir& temporaryFolder() {
    // Made on first use with a name of its own (mode 0700), removed when the program ends.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tracemonde-print-XXXXXX"));
    return dir;
}

// PrintPicture calls this before the print dialog opens, so the user starts from the stored page;
// changes made there are not copied back to pageChoice().
void choosePage(QPrinter& printer) {
    printer.setPageSize(pageChoice().pageSize());
    printer.setPageOrientation(pageChoice().orientation());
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
    if (kept && kept->slot == slot) release();
}

void ReleasePrintComponents() {
    release();
}

QWidget* KeptPreview(Slot slot) {
    return kept && kept->slot == slot ? kept->preview.data() : nullptr;
}

QPageLayout PageChoice() {
    return pageChoice();
}

void setPageChoice(const QPageSize& paper, QPageLayout::Orientation orientation) {
    pageChoice().setPageSize(paper);
    pageChoice().setOrientation(orientation);
}

void RunPageSetup(QWidget* parent, const std::function<void(QDialog&)>& run) {
    // Declared before dialog so that it is destroyed after it: the platform's dialog works on this
    // printer through a pointer.
    QPrinter printer;
    choosePage(printer);
    std::unique_ptr<QDialog> dialog;
    QComboBox* paper = nullptr;
    QComboBox* orientation = nullptr;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        dialog = std::make_unique<QPageSetupDialog>(&printer, parent);
    } else {
        // No system printer: the platform's dialog cannot serve, so paper and orientation are
        // chosen here.
        dialog = std::make_unique<QDialog>(parent);
        dialog->setObjectName(QStringLiteral("PageSetup"));
        auto* form = new QFormLayout(dialog.get());
        paper = new QComboBox(dialog.get());
        paper->setObjectName(QStringLiteral("Paper"));
        for (const auto id : {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::A3, QPageSize::A5,
                              QPageSize::B5, QPageSize::Executive})
            paper->addItem(QPageSize::name(id), int(id));
        // findData gives -1 for a paper that is not in the list; max then selects the first entry,
        // Letter.
        paper->setCurrentIndex(std::max(0, paper->findData(int(pageChoice().pageSize().id()))));
        orientation = new QComboBox(dialog.get());
        orientation->setObjectName(QStringLiteral("Orientation"));
        const bool chinese = Lang::UILanguage == Lang::Chinese;
        orientation->addItem(chinese ? QStringLiteral("纵向") : QStringLiteral("Portrait"), int(QPageLayout::Portrait));
        orientation->addItem(chinese ? QStringLiteral("横向") : QStringLiteral("Landscape"),
                             int(QPageLayout::Landscape));
        // Relies on the order in which the items were added above: 0 is portrait, 1 is landscape.
        orientation->setCurrentIndex(pageChoice().orientation() == QPageLayout::Landscape ? 1 : 0);
        form->addRow(chinese ? QStringLiteral("纸张") : QStringLiteral("Paper"), paper);
        form->addRow(chinese ? QStringLiteral("方向") : QStringLiteral("Orientation"), orientation);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
        form->addRow(buttons);
    }
    dialog->setWindowTitle(QStringLiteral("Page Setup"));
    // Rejected is set first, so a run that returns without accepting the dialog counts as a
    // cancel.
    dialog->setResult(QDialog::Rejected);
    run(*dialog);
    if (dialog->result() != QDialog::Accepted) return;
    if (paper)
        setPageChoice(QPageSize(QPageSize::PageSizeId(paper->currentData().toInt())),
                      QPageLayout::Orientation(orientation->currentData().toInt()));
    else
        setPageChoice(printer.pageLayout().pageSize(), printer.pageLayout().orientation());
}

// Encodes into memory first, so a picture that cannot be encoded never touches the file at path.
// An empty text stands for success, and error is overwritten in both cases.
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

// "wave" becomes "wave.bmp", while "wave.png" keeps its name although the content is still BMP. An
// empty name stays empty, so ExportBitmap can recognise a cancel.
QString BitmapPath(const QString& chosen) {
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
    return chosen + QStringLiteral(".bmp");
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
    const QString path = BitmapPath(
        prompts().CommonDialogObj.saveFileName(title, QString(), label + QStringLiteral("(*.bmp)")));
    if (path.isEmpty()) return false;
    QString error;
    if (WriteBitmap(picture, path, &error)) return true;
    critical(error);
    return false;
}

Placement PagePlacement(Mode mode) {
    return {mode == Mode::Preview ? 0.6 : 1.1, 2.0, 7.28, 5.2};
}

// Empty when the folder could not be made; PrintPicture reports that case itself.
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
    // Inches times dots per inch give device pixels, so the size on paper is the same at any
    // resolution: at 600 dpi a print starts 660 pixels from the left and is 4368 wide.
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
        // The result can be ignored because error is set either way and decides below.
        WriteBitmap(picture, path, &error);
    }
    // Loaded before release(), so a failure up to here leaves an earlier preview open.
    QImage page;
    if (error.isEmpty() && !page.load(path, "BMP")) error = QStringLiteral("Cannot read back ") + path;
    if (!error.isEmpty()) {
        critical(error);
        return false;
    }

    // The program keeps one print component: every print or preview releases it first.
    release();
    if (mode == Mode::Preview) {
        auto* dialog = new QPrintPreviewDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        choosePage(*dialog->printer());
        // The preview asks for its page again whenever it has to redraw, long after this call has
        // returned, so the lambda holds its own copy of the image instead of a reference.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                         [page](QPrinter* printer) { PaintPage(*printer, page, Mode::Preview); });
        kept = Kept{slot, dialog};
        dialog->show();
        return true;
    }

    QPrinter printer(QPrinter::HighResolution);
    choosePage(printer);
    // The earlier preview is already gone here, so cancelling does not bring it back.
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
