// Pure rules of the link: identification, bandwidth class, resource kinds, VISA block header and
// search patterns.
#include "link/LinkState.h"
#include "link/Visa.h"

#include <gtest/gtest.h>

namespace {

// The maker must match as a whole field, in either letter case, and the model comes back in
// capitals. An accepted model ends in D or D-TRN in these rows; QM7202 and QM7202D-TR are refused,
// and hasLA is 1 just for the accepted ones. With a single comma the maker still passes, but the
// model comes out as the maker's text and is refused.
TEST(Identification, AcceptanceTable) {
    struct Case {
        const char* answer;
        bool maker, accepted;
        const char* model;
        int hasLA;
    } cases[] = {
        {"QUORL TECHNOLOGIES,QM7202D,SN1,01.00\n", true, true, "QM7202D", 1},
        {"QUORL TECHNOLOGIES,QM7102D-TRN,SN1,01.00", true, true, "QM7102D-TRN", 1},
        {"quorl technologies,qm7202d,sn1,01.00", true, true, "QM7202D", 1},
        {"QUORL TECHNOLOGIES,QM7202,SN1", true, false, "QM7202", 0},
        {"QUORL TECHNOLOGIES,QM7202D-TR,SN1", true, false, "QM7202D-TR", 0},
        {"QUORL TECHNOLOGIES,QM7202D", true, false, "QUORL TECHNOLOGIES", 0}, // one comma only
        {"OTHER MAKER,QM7202D,SN1", false, false, "", 0},
        {"QUORL TECHNOLOGIES INC,QM7202D,SN1", false, false, "", 0},
        {"QUORL TECHNOLOGIES", false, false, "", 0},
        {"", false, false, "", 0},
    };
    for (const auto& c : cases) {
        const auto id = LinkState::CheckIdentification(QString::fromLatin1(c.answer));
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(id.makerOk, c.maker);
        EXPECT_EQ(id.accepted(), c.accepted);
        // For a foreign maker the model and hasLA columns are mere fillers, so they are not
        // compared.
        if (c.maker) {
            EXPECT_EQ(id.model, c.model);
            EXPECT_EQ(id.hasLA, c.hasLA);
        }
    }
}

// Counting from 1, QM7202D yields "20" and class 4, while "10" and "15" share class 3. Class 5
// takes what has no class of its own: 0, 5, a negative number or a model that is too short.
TEST(Identification, BandwidthClassFromCharactersFourAndFive) {
    struct Case {
        const char* model;
        int cls;
    } cases[] = {
        {"QM7022D", 0}, {"QM7042D", 1}, {"QM7062D", 2}, {"QM7102D", 3}, {"QM7152D", 3},
        {"QM7202D", 4}, {"QM7052D", 5}, {"QM7002D", 5}, {"QM72XD", 0},  {"QM7", 5},
        {"", 5},        {"QM7-2D", 5},  {"QM7 4D", 1},  {"QM7.5D", 5}, // 0.5 rounds to the even 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkState::BandwidthFromModel(QString::fromLatin1(c.model)), c.cls) << c.model;
    // "2X": the leading number is 2.
    EXPECT_EQ(LinkState::BandwidthFromModel(QStringLiteral("QM72XZ")), 0);
}

TEST(VisaTransportRules, ResourceKindByName) {
    struct Case {
        const char* name;
        int kind;
    } cases[] = {{"USB0::0x5345::0x1234::SN::INSTR", 1},
                 {"usb0::0x5345::0x1234::sn::instr", 1},
                 {"ASRL/dev/ttyUSB0::INSTR", 0},
                 {"asrl3::INSTR", 0},
                 {"GPIB0::7::INSTR", 5},
                 {"", 5}};
    for (const auto& c : cases) {
        // The kind is left in the shared LinkState::VisaKind instead of being returned, so each
        // row reads it back before the next call replaces it.
        LinkState::SetVisaResourceKind(QString::fromLatin1(c.name));
        EXPECT_EQ(LinkState::VisaKind, c.kind) << c.name;
    }
}

// The decision rests on the two counts alone, not on the bytes. With 611 requested the limit is
// 601, so one byte more switches the skip from 0 to 10.
TEST(VisaTransportRules, HeaderIsPresentOnlyWhenMoreThanNMinusTenArrived) {
    EXPECT_EQ(LinkState::VisaBlockHeaderSkip(601, 611), 0);
    EXPECT_EQ(LinkState::VisaBlockHeaderSkip(602, 611), 10);
    EXPECT_EQ(LinkState::VisaBlockHeaderSkip(611, 611), 10);
    EXPECT_EQ(LinkState::VisaBlockHeaderSkip(0, 611), 0);
    EXPECT_EQ(LinkState::VisaBlockHeaderSkip(5, 5), 10); // tiny requests: the caller clamps
}

// A test for negative values would not do: VISA errors are negative, but a status of 1 must count
// as an error too, while the positive VI_SUCCESS_MAX_CNT must not.
TEST(VisaTransportRules, ErrorStatuses) {
    EXPECT_FALSE(LinkState::IsVisaError(Visa::VI_SUCCESS));
    EXPECT_FALSE(LinkState::IsVisaError(Visa::VI_SUCCESS_MAX_CNT));
    EXPECT_TRUE(LinkState::IsVisaError(Visa::VI_ERROR_TMO));
    EXPECT_TRUE(LinkState::IsVisaError(1));
}

TEST(VisaSearchPattern, MatchesWholeNamesRegardlessOfCase) {
    const QString expr = QStringLiteral("(USB0|ASRL)?*INSTR");
    EXPECT_TRUE(Visa::matchesExpression(expr, QStringLiteral("USB0::0x5345::0x1234::SN::INSTR")));
    EXPECT_TRUE(Visa::matchesExpression(expr, QStringLiteral("ASRL/dev/pts/3::INSTR")));
    EXPECT_TRUE(Visa::matchesExpression(expr, QStringLiteral("asrl/dev/pts/3::instr")));
    EXPECT_FALSE(Visa::matchesExpression(expr, QStringLiteral("USB1::0x1::0x2::S::INSTR")));
    EXPECT_FALSE(Visa::matchesExpression(expr, QStringLiteral("GPIB0::7::INSTR")));
    EXPECT_FALSE(Visa::matchesExpression(expr, QStringLiteral("ASRL/dev/pts/3::INSTR::X")));
    EXPECT_TRUE(
        Visa::matchesExpression(QStringLiteral("USB?*INSTR"), QStringLiteral("USB0::1::2::3::INSTR")));
    EXPECT_FALSE(Visa::matchesExpression(QStringLiteral("USB?*INSTR"), QStringLiteral("ASRL1::INSTR")));
    // Characters that mean something to other pattern languages are taken as they stand.
    EXPECT_FALSE(Visa::matchesExpression(QStringLiteral("A.B"), QStringLiteral("AXB")));
    // An expression whose bracket is never closed matches nothing, not even its own text.
    EXPECT_FALSE(Visa::matchesExpression(QStringLiteral("(unbalanced"), QStringLiteral("(unbalanced")));
}

} // namespace

namespace {

TEST(VisaTransportRules, WaveBlockOverUsbWithOrWithoutHeader) {
    std::vector<std::uint8_t> buf(10241, 0);
    for (int i = 0; i < 611; ++i)
        buf[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i % 256);
    // The -1 marks entries that were not written, since stored samples are bytes from 0 to 255.
    LinkState::WaveRaw.fill(-1);
    EXPECT_EQ(LinkState::StoreWaveBlock(buf, 601, 611), 601); // bare data
    // Samples are stored from index 1, so 601 bytes fill entries 1 to 601 and leave 602 at its
    // mark.
    EXPECT_EQ(LinkState::WaveRaw[1], 0);
    EXPECT_EQ(LinkState::WaveRaw[601], 600 % 256);
    EXPECT_EQ(LinkState::WaveRaw[602], -1);
    EXPECT_EQ(LinkState::StoreWaveBlock(buf, 611, 611), 601); // header dropped
    EXPECT_EQ(LinkState::WaveRaw[1], 10);
    // Never more than WaveRaw holds, never past the buffer.
    EXPECT_EQ(LinkState::StoreWaveBlock(buf, 10241, 10241), 8192);
    // The claimed count gives way to the real size: 20 bytes less the 10 of the header leave 10.
    // In the call before, 10241 less 10 is cut to 8192.
    EXPECT_EQ(LinkState::StoreWaveBlock(std::span(buf).first(20), 611, 611), 10);
}

} // namespace
