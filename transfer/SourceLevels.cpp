/*
 * Converts trigger settings between what the program stores and what the instrument's commands
 * take. Levels in divisions become volts through a scale and offset asked from the instrument, and
 * the per-channel code texts become the numbers of a pattern command or are filled from such an
 * answer. The conversions with two overloads share one body that takes the query or send function
 * as a parameter, one overload going straight to LinkState and the other through a job's JobIO.
 * Codes lie at element 16 - k for channel Dk, so elements 1 to 16 are used and D15 comes first.
 */
#include "transfer/SourceLevels.h"

#include "controller/CtrlSettings.h"
#include "core/Numbers.h"
#include "core/Texts.h"
#include "link/LinkState.h"
#include "link/ReplyParse.h"
#include "transfer/JobIO.h"

#include <functional>

namespace StringFunc {

namespace {

// Looked up at each call, so comparisons follow the texts DisplayText holds at that moment.
const QString& word(int entry) {
    return Lang::DisplayText[entry];
}

// Both spellings count: the pattern editor's "Rising"/"Falling" and the slope words that older
// records and the language switch may have stored.
bool isRising(const QString& c) {
    return c == word(45) || c == word(109);
}
bool isFalling(const QString& c) {
    return c == word(46) || c == word(110);
}
bool isEdge(const QString& c) {
    return isRising(c) || isFalling(c);
}

QString volts(const QString& level, const QString& source,
              const std::function<QString(const QString&)>& query) {
    // A source that matches no branch leaves both texts empty. A level of 3 on CH1 at scale 0.5
    // and offset 1 gives 3 x 0.5 - 1 = 0.5.
    QString scale, offset;
    if (source == QLatin1String("CH1")) {
        scale = query(QStringLiteral(":CHANNEL1:SCALE?"));
        offset = query(QStringLiteral(":CHANNEL1:OFFSET?"));
    } else if (source == QLatin1String("CH2")) {
        scale = query(QStringLiteral(":CHANNEL2:SCALE?"));
        offset = query(QStringLiteral(":CHANNEL2:OFFSET?"));
    } else if (source == QLatin1String("EXT"))
        scale = QStringLiteral("0.2");
    else if (source == QLatin1String("EXT5"))
        scale = QStringLiteral("1");
    const double v = Num::leadingNumber(level) * Num::leadingNumber(scale) - Num::leadingNumber(offset);
    // No negative zero on the wire.
    return Num::numberText(v == 0 ? 0.0 : v).trimmed();
}

void sendPattern(std::uint8_t n, const std::function<void(const QString&)>& send) {
    auto& s = CtrlState::CtrlSettings;
    // Channels end at D15; a larger n would make k zero or negative, so nothing is changed or
    // sent.
    if (n > 15) return;
    const int k = 16 - n;
    // Only a new edge on Dn displaces another one; setting Dn to a level leaves an edge elsewhere
    // alone.
    if (isEdge(s.PatternCode[k])) {
        for (int e = 1; e <= 16; ++e) {
            if (e != k && isEdge(s.PatternCode[e])) {
                s.PatternCode[e] = word(44);
                CtrlState::SetCtrlNodeText(
                    21, 4 + e, word(46 + e) + QStringLiteral(" [") + s.PatternCode[e] + QLatin1Char(']'));
                // Stopping at the first hit relies on the codes having held at most one edge
                // before this change.
                break;
            }
        }
    }
    const bool pattern = s.TrigMethod == word(98);
    // Both lists have the same type, so this binds to the stored codes without copying them. The
    // edge clearing above works on PatternCode under either method.
    const auto& codes = pattern ? s.PatternCode : s.DurationCode;
    send(QStringLiteral(":TRIGGER:") + (pattern ? QStringLiteral("PATTERN") : QStringLiteral("DURATION")) +
         QStringLiteral(":PATTERN ") + PatternCommandValue(codes, n));
}

} // namespace

bool IsRisingCode(const QString& code) {
    return isRising(code);
}
bool IsFallingCode(const QString& code) {
    return isFalling(code);
}

QString DivToSourceVolts(const QString& level, const QString& source) {
    return volts(level, source, [](const QString& q) { return CutAtLF(LinkState::QueryCommand(q)); });
}

QString DivToSourceVolts(const QString& level, const QString& source, TransferJobs::JobIO& io) {
    return volts(level, source, [&io](const QString& q) {
        // The answer is still returned after being marked bad, so a level is computed anyway and
        // the caller has to look at the job's state before using it.
        const QString answer = io.query(q);
        // A scale or offset beyond the instrument's range gives no level worth sending.
        if (!io.failed() && Num::toNumber(answer) && !TransferJobs::InstrumentNumber(answer)) io.markBad();
        return answer;
    });
}

QString SourceScale(const QString& source) {
    if (source == QLatin1String("CH1"))
        return CutAtLF(LinkState::QueryCommand(QStringLiteral(":CHANNEL1:SCALE?")));
    if (source == QLatin1String("CH2"))
        return CutAtLF(LinkState::QueryCommand(QStringLiteral(":CHANNEL2:SCALE?")));
    if (source == QLatin1String("EXT")) return QStringLiteral("0.2");
    if (source == QLatin1String("EXT5")) return QStringLiteral("1");
    if (source == QLatin1String("AC")) return QStringLiteral("0");
    return {};
}

QString PatternCommandValue(const std::array<QString, 18>& codes, std::uint8_t n) {
    QString edge;
    // The edge of channel n is settled before the scan, so it wins over an edge on a higher
    // channel. With n above 15 the scan alone decides.
    if (n <= 15) {
        const QString own = LinkState::CleanCommandText(codes[16 - n]);
        if (isRising(own))
            edge = QString::number(n) + QStringLiteral(",1");
        else if (isFalling(own))
            edge = QString::number(n) + QStringLiteral(",0");
    }
    // H sets the channel's value bit and the don't-care word clears its mask bit; L and edges
    // leave value 0 and mask 1. With D0 at H, D1 don't-care, D2 rising and the rest L, the result
    // is "1,65533,2,1".
    std::uint32_t value = 0, mask = 65535;
    for (int k = 15; k >= 0; --k) {
        const QString c = LinkState::CleanCommandText(codes[16 - k]);
        if (c == QLatin1String("H"))
            value |= 1u << k;
        else if (c == word(44))
            mask &= ~(1u << k);
        else if (isEdge(c) && edge.isEmpty())
            edge = QString::number(k) + (isRising(c) ? QStringLiteral(",1") : QStringLiteral(",0"));
    }
    QString out = QString::number(value) + QLatin1Char(',') + QString::number(mask);
    if (!edge.isEmpty()) out += QLatin1Char(',') + edge;
    return out;
}

void SendPatternTrigger(std::uint8_t n) {
    sendPattern(n, [](const QString& c) { LinkState::SendCommand(c); });
}

void SendPatternTrigger(std::uint8_t n, TransferJobs::JobIO& io) {
    sendPattern(n, [&io](const QString& c) { io.send(c); });
}

bool ParsePatternReply(const QString& answer, std::array<QString, 18>& codes) {
    const QStringList fields = answer.split(QLatin1Char(','));
    // Missing fields read as empty texts through value(), so only a surplus needs a test before
    // the first two are parsed.
    if (fields.size() > 4) return false;
    const auto value = Num::roundToInt32(Num::leadingNumber(fields.value(0)));
    const auto mask = Num::roundToInt32(Num::leadingNumber(fields.value(1)));
    if (!value || !mask) return false;
    // Levels are written first, then overwritten by the don't-care word where the mask bit is 0,
    // and last by an edge. "1,65533,CHAN2,Positive" gives H in element 16, don't-care in 15 and
    // rising in 14.
    for (int i = 1; i <= 16; ++i) {
        const int bit = 16 - i;
        codes[i] = (*value >> bit) & 1 ? QStringLiteral("H") : QStringLiteral("L");
        if (!((*mask >> bit) & 1)) codes[i] = word(44);
    }
    if (fields.size() < 3 || fields[2] == QLatin1String("None")) return true;
    if (fields[2].size() < 4) return false;
    // Skips the four characters of "CHAN" to reach the number; the range test keeps the index 16 -
    // channel within 1 to 16.
    const auto channel = Num::roundToInt32(Num::leadingNumber(fields[2].mid(4)));
    if (!channel || *channel < 0 || *channel > 15) return false;
    // Any other direction, or none, leaves the channel with the level or don't-care stored above.
    const QString direction = fields.value(3).trimmed();
    // Stored in the spelling the pattern editor and the upload recognise as an edge.
    if (direction == QLatin1String("Positive"))
        codes[16 - *channel] = word(45);
    else if (direction == QLatin1String("Negative"))
        codes[16 - *channel] = word(46);
    return true;
}

} // namespace StringFunc
