#pragma once
// The control file (*.rmt): a header line and the 193 stored slots of CtrlSettings in record
// order, one double-quoted value per line, CR LF line ends, UTF-8.
#include "controller/CtrlSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace CtrlFile {

constexpr int StoredSlots = 193;
// A control file is a few kilobytes; anything far larger is not one.
constexpr qsizetype MaxFileBytes = 1 << 20;

// CompanyName, a blank, ModelSeries and " Controller".
QString HeaderText();

// The file's bytes for a record. Values lose any double quote and control character, which the
// format cannot hold (a quote would end the value early and shift every later slot).
QByteArray Encode(const CtrlState::CtrlSettingsRecord& s, const QString& header);

enum class DecodeStatus { Ok, BadFormat };
struct DecodeResult {
    DecodeStatus status = DecodeStatus::BadFormat;
    int valuesRead = 0; // stored slots filled from the file
};
// Reads the file's bytes over record (which keeps every slot the file does not fill). On
// BadFormat (wrong header, not UTF-8, too large) record is left as it was. Values read lose their
// control characters, so no text from a file can carry a line break into a command.
DecodeResult Decode(QByteArrayView bytes, const QString& header, CtrlState::CtrlSettingsRecord& record);

// Removes CR, LF and every other control character.
QString StripControls(const QString& text);

} // namespace CtrlFile
