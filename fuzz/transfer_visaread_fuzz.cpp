// The instrument's answers over the VISA link, scripted from the input: the block reads of the
// transport (a waveform block of any request, the parameter block, the screen image, each with the
// rest of a block its header announces read or dropped) and the downloads that take parameter-block
// values as indexes into the sample block (the data tables of CH1, CH2 and the logic analyser, the
// waveform window). Over a USB, a serial or another resource, in either language. Whatever a job
// accepts must be within its bounds: samples are bytes or screen rows, the table's texts numbers.
//
// Input: a mode byte (bits 0-1 the resource kind, bits 2-4 the job, bits 5-7 the waveform window's
// sources), two bytes of a block request, then the answers in the order the program reads them,
// each made of pieces: a flags byte, a two-byte little-endian length and the bytes. Flags bit 7
// gives a three-byte length after the two, the bytes then repeated to it; bit 6 continues the
// answer with the next piece; bits 0-1 of its last piece give the status at the answer's end (end
// of message, count reached, time-out, link lost). A read takes at most what it asks for of the
// current answer; the rest stays for the next read until a command is sent, which drops it as the
// instrument does. No answer left is a time-out.
#include "FuzzSupport.h"

#include "controller/CtrlSettings.h"
#include "core/NativeLibs.h"
#include "link/LinkState.h"
#include "link/Visa.h"
#include "link/VisaResources.h"
#include "sheet/SheetState.h"
#include "transfer/JobIO.h"
#include "transfer/Transfer.h"
#include "transfer/TransferJobs.h"
#include "transfer/TransferProgress.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace {

using Fuzz::check;
using namespace Visa;

constexpr std::size_t MaxInput = 16 * 1024;
// The longest answer a repeat gives: a little more than a screen image and what follows it.
constexpr std::size_t MaxAnswer = 2 * std::size_t(LinkState::ScreenImageBytes);

struct Answer {
    std::vector<std::uint8_t> bytes;
    ViStatus end = VI_SUCCESS;
    std::size_t at = 0;
};

std::deque<Answer> scriptOf(std::span<const std::uint8_t> in) {
    static constexpr ViStatus ends[] = {VI_SUCCESS, VI_SUCCESS_MAX_CNT, VI_ERROR_TMO, VI_ERROR_CONN_LOST};
    std::deque<Answer> out;
    std::size_t at = 0;
    bool continued = false;
    while (in.size() - at >= 3) {
        const std::uint8_t flags = in[at];
        const std::size_t len =
            std::min<std::size_t>(std::size_t(in[at + 1]) | std::size_t(in[at + 2]) << 8, in.size() - at - 3);
        at += 3;
        std::size_t total = len;
        if (flags & 0x80) {
            if (in.size() - at < 3) break;
            total = std::size_t(in[at]) | std::size_t(in[at + 1]) << 8 | std::size_t(in[at + 2]) << 16;
            at += 3;
        }
        const std::size_t take = std::min(len, in.size() - at);
        const auto piece = in.subspan(at, take);
        at += take;
        if (piece.empty()) total = 0;
        if (!continued) out.emplace_back();
        Answer& a = out.back();
        a.end = ends[flags & 3];
        total = std::min(a.bytes.size() + total, MaxAnswer);
        while (a.bytes.size() < total)
            a.bytes.insert(a.bytes.end(), piece.begin(),
                           piece.begin() + std::ptrdiff_t(std::min(piece.size(), total - a.bytes.size())));
        continued = flags & 0x40;
    }
    return out;
}

// The scripted instrument behind the session.
class ScriptedResource : public Resource {
public:
    explicit ScriptedResource(std::deque<Answer> script) : answers(std::move(script)) {}

    ViStatus write(const std::uint8_t*, ViUInt32 count, ViUInt32* written, int) override {
        dropCurrent();
        if (written) *written = count;
        return VI_SUCCESS;
    }
    ViStatus read(std::uint8_t* buf, ViUInt32 count, ViUInt32* received, int) override {
        if (received) *received = 0;
        if (answers.empty()) return VI_ERROR_TMO;
        Answer& a = answers.front();
        const std::size_t n = std::min<std::size_t>(count, a.bytes.size() - a.at);
        std::copy_n(a.bytes.begin() + std::ptrdiff_t(a.at), n, buf);
        a.at += n;
        if (received) *received = ViUInt32(n);
        if (a.at < a.bytes.size()) return VI_SUCCESS_MAX_CNT;
        const ViStatus end = a.end;
        answers.pop_front();
        return end;
    }
    ViStatus clear() override {
        dropCurrent();
        return VI_SUCCESS;
    }

private:
    // What is left of an answer begun is dropped; one not begun stays the next one.
    void dropCurrent() {
        if (!answers.empty() && answers.front().at > 0) answers.pop_front();
    }
    std::deque<Answer> answers;
};

bool finiteText(const QString& text) {
    const QString t = text.toLower();
    return !t.contains(QLatin1String("nan")) && !t.contains(QLatin1String("inf"));
}

void checkWaveRaw(std::int32_t count) {
    check(count >= 0 && count < std::int32_t(LinkState::WaveRaw.size()),
          "a block stores at most 8192 values");
    for (std::int32_t i = 1; i <= count; ++i)
        check(LinkState::WaveRaw[std::size_t(i)] >= 0 && LinkState::WaveRaw[std::size_t(i)] <= 255,
              "a block stores bytes");
}

void dataTable(const QString& source) {
    TransferProgress progress;
    TransferJobs::JobIO io;
    TransferState::DataPointCount = -1;
    if (!TransferJobs::DownloadWaveData(source, progress, io)) return;
    const int n = TransferState::DataPointCount;
    check(n >= 0 && n <= 600, "a table has at most 600 points");
    for (int k = 1; k <= n; ++k)
        check(finiteText(TransferState::TimeStr[std::size_t(k)]), "a table's time is a number");
    if (source != QLatin1String("LA"))
        for (int k = 1; k <= n; ++k)
            check(finiteText(TransferState::VoltStr[std::size_t(k)]), "a table's voltage is a number");
}

void waveWindow(std::uint8_t sources) {
    ::WaveDoc& doc = SheetState::WaveDoc[0];
    doc = ::WaveDoc{};
    doc.ShowCH1 = sources & 1;
    doc.ShowCH2 = sources & 2;
    doc.ShowMath = sources & 4;
    doc.ShowLA = true;
    CtrlState::CtrlSettings = {};
    TransferState::TransferDocIndex = 0;
    TransferState::TransferType = TransferState::TransferWaveWindow;
    TransferState::TransferBusy = true;
    TransferProgress progress;
    TransferJobs::JobIO io;
    const bool ok = TransferJobs::DownloadWaveWindow(progress, io);
    TransferState::TransferBusy = false;
    if (!ok) return;
    for (const auto* samples : {&doc.CH1Data, &doc.CH2Data, &doc.MathData, &doc.FFTData})
        for (std::int32_t v : *samples)
            check(v >= 0 && v <= 199, "an analog sample is a screen row");
    for (std::int32_t v : doc.LAData)
        check(v >= 0 && v <= 255, "a logic-analyser sample is a byte");
}

} // namespace

TM_FUZZ_MAX_LEN(MaxInput)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > MaxInput) return 0;
    Fuzz::ensureApp();
    Fuzz::useLanguage(int(size % 2));
    const std::uint8_t mode = data[0];
    const std::int32_t request = std::int32_t(data[1] | data[2] << 8);

    LinkState::ResetLinkState();
    static constexpr std::int16_t kinds[] = {1, 0, 5, 1};
    LinkState::VisaKind = kinds[mode & 3];
    LinkState::ScopeIOType = 0;
    LinkState::VisaSession =
        openSession(std::make_unique<ScriptedResource>(scriptOf(std::span(data, size).subspan(3))));
    LinkState::Connected = true;

    switch (mode >> 2 & 7) {
    case 0: {
        LinkState::SendCommand(QStringLiteral(":SYSTEM:DATA?"));
        // A read that fails disconnects; one that is not copied is a library that cannot be bound.
        if (!LinkState::ReadParaBlock() && LinkState::Connected) {
            std::fprintf(stderr, "%s\n", qPrintable(NativeLibs::lastError()));
            Fuzz::fail("the parameter block could not be copied");
        }
        break;
    }
    case 1: {
        LinkState::SendCommand(QStringLiteral(":WAVEFORM:DATA? CHANNEL1"));
        std::int32_t count = -1;
        if (LinkState::VisaReadWaveBlock(count, request)) checkWaveRaw(count);
        break;
    }
    case 2: {
        static std::vector<std::uint8_t> image(LinkState::ScreenImageBytes + 1);
        LinkState::GetScreenImage(image);
        break;
    }
    case 3:
        dataTable(QStringLiteral("CH1"));
        break;
    case 4:
        dataTable(QStringLiteral("CH2"));
        break;
    case 5:
        dataTable(QStringLiteral("LA"));
        break;
    default:
        waveWindow(std::uint8_t(mode >> 5));
        break;
    }
    viClose(LinkState::VisaSession);
    LinkState::ResetLinkState();
    LinkState::VisaSession = 0;
    return 0;
}
