// tracemonde-rcdgen: writes a recording file (*.rcd) as the instrument makes one, to try the record
// replay window without an instrument.
#include "windows/replay/RecordFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Writes a recording file of a drifting sine wave."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the .rcd file to write"));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("frames (1..1953), default 40"),
                                    QStringLiteral("n"), QStringLiteral("40"));
    const QCommandLineOption channel(QStringLiteral("channel"), QStringLiteral("1 or 2, default 1"),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption volts(QStringLiteral("volts-uv"), QStringLiteral("volts per division in uV"),
                                   QStringLiteral("n"), QStringLiteral("500000"));
    const QCommandLineOption time(QStringLiteral("time-ps"), QStringLiteral("time per division in ps"),
                                  QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption square(QStringLiteral("square"), QStringLiteral("a square wave instead"));
    cli.addOptions({frames, channel, volts, time, square});
    // Ends the program itself on --help or an unknown option, so the code below sees only known
    // ones.
    cli.process(app);
    // showHelp does not return, so exactly one file name is left for first() below.
    if (cli.positionalArguments().size() != 1) cli.showHelp(1);

    // Text that is no number reads as 0 and becomes 1; 5000 becomes 1953. The bounds also keep the
    // cast to 16 bits below exact.
    const int n = std::clamp(cli.value(frames).toInt(), 1, 1953);
    RecordFile::Header h;
    h.Magic = RecordFile::Magic;
    // Anything but "2" means channel 1, even "3".
    h.ChannelMode = cli.value(channel) == QLatin1String("2") ? 1 : 0;
    h.FirstFrameNo = 1;
    h.LastFrameNo = std::int16_t(n);
    h.CH1On = h.CH2On = 1;
    h.CH1ScaleUv = h.CH2ScaleUv = cli.value(volts).toInt();
    h.CH1PositionRows = h.CH2PositionRows = 0;
    // Read as 64 bits, as one second is already 10^12 ps.
    h.TimeScalePs = cli.value(time).toLongLong();
    QByteArray codes;
    codes.reserve(n * RecordDoc::FrameSamples);
    for (int f = 0; f < n; ++f)
        for (int k = 0; k < RecordDoc::FrameSamples; ++k) {
            // A frame starts 12 samples, or 0.25 radian, after the one before, which makes the
            // wave drift; a period is about 302 samples.
            const double phase = (k + 12.0 * f) / 48.0;
            // The phase is never negative, so fmod stays within one period: its first half gives
            // code 195, its second 55.
            const double v = cli.isSet(square) ? (std::fmod(phase, 2 * M_PI) < M_PI ? 1 : -1) : std::sin(phase);
            codes += char(125 + int(std::lround(70 * v)));
        }
    QFile out(cli.positionalArguments().first());
    // Opening empties an existing file, and the recording is built only once that has worked.
    if (!out.open(QIODevice::WriteOnly) || out.write(RecordFile::makeRecordFile(h, codes)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    std::printf("%s: %d frames of CH%d\n", qPrintable(out.fileName()), n, h.ChannelMode + 1);
    return 0;
}
