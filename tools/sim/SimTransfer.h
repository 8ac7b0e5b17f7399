#pragma once
// The simulated instrument's side of the transfer jobs: a settings model that every upload command
// changes and every download query reads back, in the instrument's own answer words; the 18
// automatic measurements of each channel; the screen sample blocks and the 116-byte parameter block
// that describes them. Framing of binary answers is the core simulator's business: this model hands
// back bare block data.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

namespace Sim {

struct TransferReply {
    enum Kind { None, Text, Block };
    Kind kind = None;
    QByteArray data; // a text answer without its line feed, or the bare data of a block
};

class SimTransfer {
public:
    SimTransfer();

    // Handles one command or query line (without its line feed). Returns false when the line is none
    // of this model's; a command of ours with a value the instrument does not take is still ours, is
    // ignored and is recorded in rejected.
    bool handle(const QString& line, TransferReply& reply);

    // Every setting that the settings download reads, by its query header (the alternation settings
    // of channel n carry "#n"), with the answer the instrument gives now.
    QMap<QString, QString> snapshot() const;
    // The answer a settings query would give now (header without "?", alternation ones with "#n").
    QString answer(const QString& key) const;
    // Sets a setting as the instrument would take it from a command; false when it is not taken.
    bool set(const QString& key, const QString& value);
    // The keys of the settings that an upload sends but no download reads back.
    static QStringList writeOnlyKeys();
    // Every command header this model answers (upper case, without "?").
    QStringList headers() const;

    // Lines taken but ignored (unknown value, empty value), in order.
    QStringList rejected;

    // The 18 measurement answers of channel 1 or 2 by measurement name ("VPP", "FREQUENCY", ...).
    QMap<QString, QString>& measurements(int channel) { return measure[channel == 2 ? 1 : 0]; }
    QString measureSource() const { return measureSrc; }
    static const QStringList& measurementNames();

    // The screen blocks: 600 samples for CHANNEL1, CHANNEL2 and MATH, 512 for FFT, 1200 bytes for
    // DIGITAL; empty for an unknown source.
    QByteArray samples(const QString& source) const;
    // The parameter block as the instrument would send it now.
    std::array<std::uint8_t, 116> paraBlock() const;

    // What the parameter block reports beyond the settings.
    std::int16_t pointFirst = 0, pointLast = 299;
    std::int16_t altCh1First = 0, altCh1Last = 149, altCh2First = 150, altCh2Last = 299;
    std::uint8_t drawAllByte = 1;   // byte 12
    std::uint8_t fftFullScreen = 0; // byte 37
    std::uint8_t mathOperator = 0;  // byte 16
    int sampleSeed = 0;             // changes the generated waveforms
    bool drift = false;             // each parameter block moves the waveforms on a little

private:
    struct Setting {
        enum Kind { Number, Text, Word, Source, Pattern, Threshold, Location, Int };
        Kind kind = Text;
        QString value;                        // the answer text
        QList<QPair<QString, QString>> words; // command keyword -> answer word (Word)
    };
    QString keyFor(const QString& header) const;
    bool applySetting(const QString& key, const QString& value);
    void addWord(const QString& key, const QString& initial, QList<QPair<QString, QString>> words);
    void addNumber(const QString& key, double initial);
    void addText(const QString& key, const QString& initial);
    void add(const QString& key, Setting::Kind kind, const QString& initial);
    bool isDigitalSource(const QString& key) const;
    bool channelOn(int channel) const;
    double numberOf(const QString& key) const;

    QMap<QString, Setting> settings;
    std::array<QMap<QString, QString>, 2> measure;
    QString measureSrc = QStringLiteral("CHANNEL1");
    int altSource = 1;
    bool running = true;
    QString activeChannel = QStringLiteral("CH1");
};

class SimInstrument;

// Registers the model's handlers with the simulator's dispatcher (replacing the core's for the
// same headers) and returns the model, which lives as long as the handlers.
std::shared_ptr<SimTransfer> installTransfer(SimInstrument& sim);

// Parses a value the upload sends ("10.00US", "500MV", "0.30div", "-1.5") into its base-unit number:
// the number, then an optional prefix letter (P N U M K, either case; M is milli) and a unit. False
// when the text does not start with a number.
bool parseUnitValue(const QString& text, double& value);

} // namespace Sim
