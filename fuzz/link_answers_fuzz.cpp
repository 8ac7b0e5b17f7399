// The readers of instrument answers: the serial line and block receivers fed in chunks cut where the
// input says, the VISA waveform header rule, and the identification check.
#include "link/LinkState.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t cutSeed = data[1];
    std::span<const std::uint8_t> rest(data + 2, size - 2);

    LinkState::ResetLinkState();
    LinkState::BinaryRx = (mode & 1) != 0;
    LinkState::ReplyPending = true;
    // Cut the answer into chunks of 1..cutSeed+1 bytes, varying with the data.
    size_t at = 0;
    std::uint32_t step = cutSeed;
    while (at < rest.size()) {
        step = step * 1103515245u + 12345u;
        const size_t len = std::min<size_t>(rest.size() - at, 1 + (step >> 16) % (cutSeed + 1u));
        const auto chunk = rest.subspan(at, len);
        if (LinkState::BinaryRx)
            LinkState::RS232ReceiveBlock(chunk);
        else
            LinkState::RS232ReceiveLine(chunk);
        at += len;
        if ((mode & 2) && !LinkState::ReplyPending) LinkState::RxStarted = false; // the next reply starts
        if (LinkState::RxCount < 0 || LinkState::RxCount > LinkState::RxBufSize ||
            LinkState::RxText.size() > LinkState::RxBufSize)
            std::abort();
    }

    // The header rule with any count received against any request, never past the buffer.
    const std::int32_t n = static_cast<std::int32_t>(rest.size() % 10242);
    const std::int64_t received = static_cast<std::int64_t>(cutSeed) * 41 - 20;
    const std::int32_t count = LinkState::StoreWaveBlock(rest, received, n);
    if (count < 0 || count > 8192 || static_cast<size_t>(count) > rest.size()) std::abort();

    const QString answer = QString::fromLatin1(reinterpret_cast<const char*>(rest.data()),
                                               static_cast<qsizetype>(std::min<size_t>(rest.size(), 512)));
    const auto id = LinkState::CheckIdentification(answer);
    if (id.bandwidthClass > 5 || (id.accepted() && !id.makerOk)) std::abort();
    return 0;
}
