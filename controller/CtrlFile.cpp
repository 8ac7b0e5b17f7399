/*
 * Turns a settings record into the text of a control file and back. Encode writes the header and
 * then the stored slots in the order of Slots(); Decode walks the same table, so a value's
 * position alone says which slot it belongs to. Decode changes the caller's record only once the
 * header has matched.
 */
#include "controller/CtrlFile.h"

#include "core/Texts.h"

#include <QStringDecoder>

namespace CtrlFile {

namespace {

// Tab counts as a control character here; the blank does not.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Reads comma- or line-separated values, a value in double quotes running to the next quote.
class ValueReader {
public:
    // The view does not own the text, which must outlive the reader.
    explicit ValueReader(QStringView text) : t(text) {}

    // False when the text has ended before a value starts.
    bool next(QString& value) {
        while (pos < t.size() && (t[pos] == u' ' || t[pos] == u'\t'))
            ++pos;
        if (pos >= t.size()) return false;
        // Commas and line ends inside the quotes belong to the value. Without a closing quote it
        // runs to the end of the text.
        if (t[pos] == u'"') {
            const qsizetype start = ++pos;
            while (pos < t.size() && t[pos] != u'"')
                ++pos;
            value = t.mid(start, pos - start).toString();
            if (pos < t.size()) ++pos;
            skipToDelimiter();
        } else {
            const qsizetype start = pos;
            while (pos < t.size() && t[pos] != u',' && t[pos] != u'\r' && t[pos] != u'\n')
                ++pos;
            value = t.mid(start, pos - start).toString();
            while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
                value.chop(1);
        }
        // One delimiter is used up per value, so a,,b yields a, an empty value and b.
        consumeDelimiter();
        return true;
    }

private:
    QStringView t;
    qsizetype pos = 0;

    void skipToDelimiter() {
        while (pos < t.size() && t[pos] != u',' && t[pos] != u'\r' && t[pos] != u'\n')
            ++pos;
    }
    void consumeDelimiter() {
        if (pos >= t.size()) return;
        if (t[pos] == u',') {
            ++pos;
        } else if (t[pos] == u'\r') {
            // CR LF counts as one delimiter; a leftover LF would read as an empty value and shift
            // the later slots.
            ++pos;
            if (pos < t.size() && t[pos] == u'\n') ++pos;
        } else if (t[pos] == u'\n') {
            ++pos;
        }
    }
};

} // namespace

QString HeaderText() {
    return QLatin1String(Lang::CompanyName) + QLatin1Char(' ') + QLatin1String(Lang::ModelSeries) +
           QStringLiteral(" Controller");
}

QString StripControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isControl(c.unicode())) out += c;
    return out;
}

QByteArray Encode(const CtrlState::CtrlSettingsRecord& s, const QString& header) {
    QString text;
    const auto line = [&text](const QString& value) {
        QString clean = StripControls(value);
        clean.remove(QLatin1Char('"'));
        text += QLatin1Char('"') + clean + QStringLiteral("\"\r\n");
    };
    line(header);
    const auto table = CtrlState::Slots();
    for (std::size_t pos = 0; pos < table.size(); ++pos)
        if (table[pos].stored) line(CtrlState::SlotText(s, static_cast<int>(pos)));
    return text.toUtf8();
}

DecodeResult Decode(QByteArrayView bytes, const QString& header, CtrlState::CtrlSettingsRecord& record) {
    DecodeResult result;
    if (bytes.size() > MaxFileBytes) return result;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in the conversion to QString, so hasError() means something only after this
    // line.
    const QString text = decoder(bytes);
    if (decoder.hasError()) return result;

    ValueReader reader(text);
    QString value;
    if (!reader.next(value) || value != header) return result;

    CtrlState::CtrlSettingsRecord read = record;
    const auto table = CtrlState::Slots();
    for (std::size_t pos = 0; pos < table.size(); ++pos) {
        if (!table[pos].stored) continue;
        // A short file is still accepted: with 10 values after the header, valuesRead is 10 and
        // the later slots keep what record held.
        if (!reader.next(value)) break;
        CtrlState::SlotText(read, static_cast<int>(pos)) = StripControls(value);
        ++result.valuesRead;
    }
    record = std::move(read);
    result.status = DecodeStatus::Ok;
    return result;
}

} // namespace CtrlFile
