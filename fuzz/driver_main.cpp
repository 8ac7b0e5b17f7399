// Stand-in for libFuzzer where clang is not used: each argument is a file to replay, and
// "-runs=N" also feeds N inputs made by mutating those files (or random bytes when none is given).
#include <QGuiApplication>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    // Some targets draw texts into pictures, which needs a GUI application; no screen is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    long runs = 0;
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-runs=", 6) == 0) {
            runs = std::atol(argv[i] + 6);
            continue;
        }
        if (argv[i][0] == '-')
            continue;
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        seeds.emplace_back(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
    std::mt19937 rng(12345);
    for (long r = 0; r < runs; ++r) {
        std::vector<std::uint8_t> in;
        if (!seeds.empty())
            in = seeds[rng() % seeds.size()];
        const int edits = 1 + rng() % 8;
        for (int e = 0; e < edits; ++e) {
            const unsigned op = rng() % 4;
            if (op == 0 || in.empty())
                in.insert(in.begin() + (in.empty() ? 0 : rng() % in.size()), std::uint8_t(rng()));
            else if (op == 1)
                in[rng() % in.size()] = std::uint8_t(rng());
            else if (op == 2)
                in.erase(in.begin() + rng() % in.size());
            else
                in.resize(rng() % (in.size() + 1));
        }
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
    return 0;
}
