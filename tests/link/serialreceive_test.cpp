// The serial receivers: text lines and length-prefixed blocks arrive in chunks of any size.
#include "link/LinkState.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// The receivers work on static state, so each receiver test starts from here. The mode and the
// pending flag are set after the reset, which therefore cannot undo them.
void startReply(bool binary) {
    LinkState::ResetLinkState();
    LinkState::BinaryRx = binary;
    LinkState::ReplyPending = true;
    LinkState::RxStarted = false; // as RS232Send leaves it
}

// Feeds the bytes split at the given boundaries.
void feed(const Bytes& all, const std::vector<size_t>& cuts, bool binary) {
    size_t from = 0;
    // A cut at or before the current position is skipped, so zero or repeated cuts add no empty
    // chunk. Cuts must stay within all.size(), because the span is built without a range check.
    auto deliver = [&](size_t to) {
        if (to <= from) return;
        std::span<const std::uint8_t> chunk(all.data() + from, to - from);
        binary ? LinkState::RS232ReceiveBlock(chunk) : LinkState::RS232ReceiveLine(chunk);
        from = to;
    };
    for (size_t c : cuts)
        deliver(c);
    deliver(all.size());
}

// Builds a four-byte count, lowest byte first, then the data. Count and data length are separate
// arguments so that they can disagree. Data byte i is (i * 7 + 1) modulo 256, which repeats only
// after 256 bytes, so data stored a few places off shows up.
Bytes block(std::uint32_t announced, size_t dataBytes) {
    Bytes b{static_cast<std::uint8_t>(announced), static_cast<std::uint8_t>(announced >> 8),
            static_cast<std::uint8_t>(announced >> 16), static_cast<std::uint8_t>(announced >> 24)};
    for (size_t i = 0; i < dataBytes; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return b;
}

TEST(SerialLineReceiver, CompletesAtTheLineFeedWhereverTheAnswerIsSplit) {
    // The wait reads RxText as soon as the chunk with the line feed has been handled.
    const Bytes answer = bytesOf("ON\nrest");
    for (size_t a = 1; a <= answer.size(); ++a)
        for (size_t b = a; b <= answer.size(); ++b) {
            startReply(false);
            size_t from = 0;
            for (size_t to : {a, b, answer.size()}) {
                // Chunks after the completing one are held back, since the wait would be over by
                // then. With a = 3 and b = 5, "ON\n" completes the reply, and "re" and "st" are
                // not delivered.
                if (to > from && LinkState::ReplyPending)
                    LinkState::RS232ReceiveLine(
                        std::span<const std::uint8_t>(answer.data() + from, to - from));
                from = std::max(from, to);
            }
            SCOPED_TRACE(testing::Message() << "cuts " << a << "," << b);
            EXPECT_FALSE(LinkState::ReplyPending);
            EXPECT_EQ(LinkState::RxText, "ON");
            // RxBuf keeps every byte of the chunks taken.
            EXPECT_EQ(LinkState::RxBuf[0], 'O');
            EXPECT_EQ(LinkState::RxBuf[2], '\n');
        }
}

TEST(SerialLineReceiver, KeepsOnlyTheTextBeforeTheFirstLineFeedOfAChunk) {
    startReply(false);
    const Bytes answer = bytesOf("1.5e-3\n2.0\n");
    LinkState::RS232ReceiveLine(answer);
    EXPECT_EQ(LinkState::RxText, "1.5e-3");
    // The count covers all bytes received and not just the line: 7 for "1.5e-3\n" plus 4 for
    // "2.0\n".
    EXPECT_EQ(LinkState::RxCount, 11);
}

TEST(SerialLineReceiver, StaysPendingWithoutLineFeedAndResetsTheTicks) {
    startReply(false);
    LinkState::TimeoutTicks = 33;
    const Bytes part = bytesOf("QUORL");
    LinkState::RS232ReceiveLine(part);
    EXPECT_TRUE(LinkState::ReplyPending);
    EXPECT_EQ(LinkState::RxText, "QUORL");
    EXPECT_EQ(LinkState::TimeoutTicks, 0);
}

TEST(SerialLineReceiver, OverLongLineEndsEmptyWithoutWritingPastTheBuffer) {
    startReply(false);
    Bytes big(LinkState::RxBufSize + 100, 'x');
    // These 40000 bytes have to fit. The second chunk then crosses the limit by 100 bytes, so the
    // overflow is met in the middle of a chunk.
    LinkState::RS232ReceiveLine(std::span<const std::uint8_t>(big.data(), 40000));
    EXPECT_TRUE(LinkState::ReplyPending);
    LinkState::RS232ReceiveLine(std::span<const std::uint8_t>(big.data() + 40000, big.size() - 40000));
    EXPECT_FALSE(LinkState::ReplyPending);
    EXPECT_TRUE(LinkState::RxOverflow);
    EXPECT_EQ(LinkState::RxText, "");
    EXPECT_EQ(LinkState::RxCount, LinkState::RxBufSize);
    // What follows of that line is dropped, its line feed included.
    const Bytes tail = bytesOf("yy\n");
    LinkState::RS232ReceiveLine(tail);
    EXPECT_EQ(LinkState::RxText, "");
}

TEST(SerialBlockReceiver, CompletesAtTheAnnouncedLengthWhereverTheBlockIsSplit) {
    const Bytes b = block(600, 600); // 0x58 0x02 0x00 0x00
    ASSERT_EQ(b[0], 0x58);
    ASSERT_EQ(b[1], 0x02);
    // Cuts 1 to 3 fall inside the count, 4 lies between count and data, and 0 and 604 give one
    // undivided chunk.
    for (size_t cut = 0; cut <= b.size(); ++cut) {
        startReply(true);
        feed(b, {cut}, true);
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LinkState::ReplyPending);
        EXPECT_EQ(LinkState::RxBlockLength, 600);
        // The four count bytes are left out of RxCount and RxBuf: 600 and not 604, with the first
        // data byte at index 0.
        EXPECT_EQ(LinkState::RxCount, 600);
        EXPECT_EQ(LinkState::RxBuf[0], 1);
        EXPECT_EQ(LinkState::RxBuf[599], static_cast<std::uint8_t>(599 * 7 + 1));
        EXPECT_EQ(LinkState::RxText.size(), 600);
    }
}

TEST(SerialBlockReceiver, CountBytesSplitOverSeveralChunksAreGatheredFirst) {
    const Bytes b = block(5, 5);
    for (size_t a = 1; a < 5; ++a)
        for (size_t c = a; c < 5; ++c) {
            startReply(true);
            // a = 1 and c = 2 deliver 1, 1, 1 and 6 bytes, so the last count byte arrives together
            // with all the data.
            feed(b, {a, c, c + 1}, true);
            SCOPED_TRACE(testing::Message() << a << "," << c);
            EXPECT_FALSE(LinkState::ReplyPending);
            EXPECT_EQ(LinkState::RxBlockLength, 5);
            EXPECT_EQ(LinkState::RxCount, 5);
            EXPECT_EQ(LinkState::RxBuf[0], 1);
        }
}

TEST(SerialBlockReceiver, ShortOrOverLongBlockNeverCompletes) {
    startReply(true);
    LinkState::RS232ReceiveBlock(block(600, 599));
    EXPECT_TRUE(LinkState::ReplyPending);

    startReply(true);
    LinkState::RS232ReceiveBlock(block(600, 601));
    EXPECT_TRUE(LinkState::ReplyPending); // passed the mark
}

TEST(SerialBlockReceiver, CountBeyondTheReceiveBufferIsRefusedAndStaysInside) {
    startReply(true);
    // The refusal has to come from the count alone, before any data. Read as a signed 32-bit
    // number this count would be -1 and slip under an upper limit.
    const Bytes head = block(0xFFFFFFFF, 0);
    LinkState::RS232ReceiveBlock(head);
    EXPECT_TRUE(LinkState::RxOverflow);
    Bytes data(70000, 0xAB);
    LinkState::RS232ReceiveBlock(data);
    LinkState::RS232ReceiveBlock(data);
    EXPECT_TRUE(LinkState::ReplyPending);
    EXPECT_LE(LinkState::RxCount, LinkState::RxBufSize);
    EXPECT_LE(LinkState::RxText.size(), LinkState::RxBufSize);
}

// The rows fit (length + 1) * 30000 / baud with a floor of 18 ms. "*IDN?" at 4800 gives 37.5,
// rounded to 38, and 16 characters at 2400 give 212.5, rounded to 212. An empty or zero rate gets
// the floor.
TEST(SerialSendPause, FollowsBaudRateWithAFloorAndHalfToEven) {
    struct Case {
        const char* command;
        const char* baud;
        int ms;
    } cases[] = {
        {"*IDN?", "300", 600},   {"*IDN?", "4800", 38},  {"*IDN?", "9600", 19},
        {"*IDN?", "19200", 18},  {"*IDN?", "38400", 18}, {"0123456789ABCDEF", "2400", 212},
        {"*IDN?", " 9600 ", 19}, {"*IDN?", "", 18},      {"*IDN?", "0", 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkState::SendPauseMs(QString::fromLatin1(c.command), QString::fromLatin1(c.baud)), c.ms)
            << c.command << " @ " << c.baud;
}

} // namespace
