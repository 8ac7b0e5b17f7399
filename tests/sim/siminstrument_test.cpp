// The simulated instrument's core: line splitting, dispatch order, the settings map, framing and
// the misbehaviour switches.
#include "tools/sim/SimInstrument.h"

#include <gtest/gtest.h>

namespace {

// Drops the chunk boundaries and delays, so a test can compare the bytes however the answer was
// split.
QByteArray joined(const std::vector<Sim::Chunk>& chunks) {
    QByteArray all;
    for (const auto& c : chunks)
        all += c.bytes;
    return all;
}

TEST(SimInstrument, SplitsLinesAcrossFeedsAndAnswersTheConnectQueries) {
    Sim::SimInstrument sim;
    EXPECT_TRUE(sim.feed(":KEY:LOCK EN").empty());
    // The line feed completes the command begun in the previous feed. "*ID" has none, so it waits
    // for the next feed; the carriage return is not part of the logged line.
    EXPECT_TRUE(sim.feed("ABLE\n:WAVeform:POINts:MODE NORmal\r\n*ID").empty());
    const auto idn = joined(sim.feed("N?\n:MATH:DISPLAY?\n"));
    EXPECT_EQ(idn, sim.identification.toLatin1() + "\nOFF\n");
    // The log keeps the letter case as received, whereas the points mode is held in upper case.
    EXPECT_EQ(sim.log,
              (QStringList{":KEY:LOCK ENABLE", ":WAVeform:POINts:MODE NORmal", "*IDN?", ":MATH:DISPLAY?"}));
    EXPECT_TRUE(sim.keysLocked);
    EXPECT_EQ(sim.pointsMode, "NORMAL");
    sim.feed(":KEY:LOCK DISABLE\n");
    EXPECT_FALSE(sim.keysLocked);
}

TEST(SimInstrument, ColourAndMonoModelsDifferInTheTwentySixthCharacter) {
    Sim::SimInstrument sim;
    EXPECT_EQ(joined(sim.handleLine("*IDN?")).at(25), 'C');
    sim.colorDisplay = false;
    EXPECT_EQ(joined(sim.handleLine("*IDN?")).at(25), 'M');
}

TEST(SimInstrument, HandlersThenFallbacksThenTheSettingsMap) {
    Sim::SimInstrument sim;
    // A default answers until a set command stores a value for the same header. Lookup ignores
    // letter case, so the lower-case query finds the new value.
    sim.defaults.insert(":TIMEBASE:SCALE", "1.000e-03");
    EXPECT_EQ(joined(sim.handleLine(":TIMEBASE:SCALE?")), "1.000e-03\n");
    sim.handleLine(":TIMEBASE:SCALE 5.000e-04");
    EXPECT_EQ(joined(sim.handleLine(":timebase:scale?")), "5.000e-04\n");
    EXPECT_TRUE(sim.handleLine(":UNKNOWN?").empty());

    int fallbackCalls = 0;
    // The header arrives without its question mark; c.query carries that. Returning false declines
    // the command and leaves it to later stages.
    sim.registerFallback([&](Sim::SimInstrument&, const Sim::Command& c, Sim::Answer& a) {
        ++fallbackCalls;
        if (c.header != ":CHANNEL1:SCALE") return false;
        a = Sim::Answer::text("2.000e+00");
        return true;
    });
    EXPECT_EQ(joined(sim.handleLine(":CHANNEL1:SCALE?")), "2.000e+00\n");
    // Registered after the fallback, yet asked before it: the order of dispatch does not depend on
    // the order of registration.
    sim.registerHandler(":CHANNEL1:SCALE", [](Sim::SimInstrument&, const Sim::Command& c, Sim::Answer& a) {
        EXPECT_TRUE(c.query);
        a = Sim::Answer::text("3");
        return true;
    });
    EXPECT_EQ(joined(sim.handleLine(":CHANNEL1:SCALE?")), "3\n");
    EXPECT_EQ(fallbackCalls, 1); // the header handler took the last one
}

TEST(SimInstrument, FramesBlocksForEitherLinkAndCanSendThemShortOrLong) {
    Sim::SimInstrument sim;
    // With 600 data bytes, the VISA form is "#8", eight length digits, the data and a line feed:
    // 10 + 600 + 1 = 611. The serial form is a four-byte little-endian length and the data, with
    // no line feed: 0x0258 = 600, and 4 + 600 = 604.
    const auto block = Sim::Answer::block(QByteArray(600, 'x'));
    sim.framing = Sim::Framing::Visa;
    QByteArray visa = sim.frame(block);
    EXPECT_EQ(visa.left(10), "#800000600");
    EXPECT_EQ(visa.size(), 611);
    EXPECT_EQ(visa.back(), '\n');
    sim.framing = Sim::Framing::Serial;
    QByteArray serial = sim.frame(block);
    EXPECT_EQ(serial.left(4), QByteArray("\x58\x02\x00\x00", 4));
    EXPECT_EQ(serial.size(), 604);
    // The delta changes the data sent but not the announced length: 4 + 597 = 601 here, and 4 +
    // 602 = 606 with a delta of 2.
    sim.misbehave.blockDelta = -3;
    EXPECT_EQ(sim.frame(block).size(), 601);
    EXPECT_EQ(sim.frame(block).left(4), QByteArray("\x58\x02\x00\x00", 4)); // still announces 600
    sim.misbehave.blockDelta = 2;
    EXPECT_EQ(sim.frame(block).size(), 606);
}

TEST(SimInstrument, MisbehaviourSwitches) {
    Sim::SimInstrument sim;
    sim.misbehave.pieceSize = 4;
    sim.misbehave.delayMs = 30;
    sim.misbehave.pieceDelayMs = 5;
    auto chunks = sim.handleLine(":MATH:DISPLAY?");
    // "OFF" and its line feed fill exactly one piece of four bytes, so no second chunk follows.
    // The first chunk carries delayMs and the second of a longer answer carries pieceDelayMs, not
    // their sum.
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].delayMs, 30);
    chunks = sim.handleLine("*IDN?");
    EXPECT_EQ(joined(chunks), sim.identification.toLatin1() + "\n");
    EXPECT_EQ(chunks[1].delayMs, 5);

    sim.misbehave = {};
    // The cut also loses the line feed, so a reader waiting for the end of the line gets none.
    sim.misbehave.stopAfterBytes = 5;
    EXPECT_EQ(joined(sim.handleLine("*IDN?")), "QUORL");
    sim.misbehave = {};
    sim.misbehave.foreignIdentification = "ACME,SCOPE1,0,0";
    EXPECT_EQ(joined(sim.handleLine("*IDN?")), "ACME,SCOPE1,0,0\n");
    sim.misbehave = {};
    sim.misbehave.silent = true;
    EXPECT_TRUE(sim.handleLine("*IDN?").empty());
    EXPECT_EQ(sim.log.last(), "*IDN?"); // heard, not answered
    sim.misbehave = {};
    sim.misbehave.hangUp = true;
    EXPECT_TRUE(sim.handleLine("*IDN?").empty());
    EXPECT_TRUE(sim.hungUp);
    // The hang-up lasts: a later query stays unanswered as well.
    EXPECT_TRUE(sim.handleLine("*IDN?").empty());
    // Hang-up after a number of answers: plain commands do not count.
    Sim::SimInstrument later;
    // With a limit of 1, the first query is answered, the lock command leaves the count alone, and
    // the second query hangs up instead of answering.
    later.misbehave.hangUpAfter = 1;
    EXPECT_FALSE(later.handleLine("*IDN?").empty());
    EXPECT_TRUE(later.handleLine(":KEY:LOCK ENABLE").empty());
    EXPECT_FALSE(later.hungUp);
    EXPECT_TRUE(later.handleLine(":MATH:DISPLAY?").empty());
    EXPECT_TRUE(later.hungUp);
}

TEST(SimInstrument, ScreenImageIsTheFullPixelBlock) {
    Sim::SimInstrument sim;
    sim.framing = Sim::Framing::Visa;
    const QByteArray b = joined(sim.handleLine(":LCD:DATA?"));
    // Ten header bytes, 74880 data bytes and the closing line feed.
    EXPECT_EQ(b.size(), 10 + 74880 + 1);
    EXPECT_EQ(b.left(10), "#800074880");
}

} // namespace
