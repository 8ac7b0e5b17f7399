// The parser of the pattern and duration answers on arbitrary text. It must write only the 16
// channel codes, and codes it accepted must make a command value that parses back to themselves.
#include "core/Texts.h"
#include "transfer/SourceLevels.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = [] {
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
        return true;
    }();
    (void)loaded;
    const QString answer = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    std::array<QString, 18> codes;
    codes.fill(QStringLiteral("L"));
    codes[0] = codes[17] = QStringLiteral("unused");
    if (!StringFunc::ParsePatternReply(answer, codes)) return 0;
    if (codes[0] != QLatin1String("unused") || codes[17] != QLatin1String("unused")) std::abort();
    const QString value = StringFunc::PatternCommandValue(codes, 0);
    // The command value names its edge as "k,1" or "k,0"; the answer form names it "CHANk,...".
    QStringList f = value.split(QLatin1Char(','));
    QString reply = f.value(0) + QLatin1Char(',') + f.value(1);
    if (f.size() == 4)
        reply += QStringLiteral(",CHAN") + f[2] +
                 (f[3] == QLatin1String("1") ? QStringLiteral(",Positive") : QStringLiteral(",Negative"));
    std::array<QString, 18> again;
    again[0] = again[17] = QStringLiteral("unused");
    if (!StringFunc::ParsePatternReply(reply, again)) std::abort();
    for (int e = 1; e <= 16; ++e) {
        // More than one edge cannot travel in one command: only the first survives.
        const bool edge = StringFunc::IsRisingCode(codes[e]) || StringFunc::IsFallingCode(codes[e]);
        if (!edge && again[e] != codes[e]) std::abort();
    }
    return 0;
}
