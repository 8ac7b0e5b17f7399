// The conversions the transfer jobs make on their own: the pattern codes to and from the
// instrument's pattern value, the number texts of the data table, and the value texts the
// simulated instrument takes from an upload.
#include "core/Texts.h"
#include "tools/sim/SimTransfer.h"
#include "transfer/SourceLevels.h"
#include "transfer/TransferJobs.h"

#include <gtest/gtest.h>

using namespace StringFunc;

namespace {

// Both directions are checked against codes() pictures, whose edge and don't-care words come from
// Lang::DisplayText, so the UI language is pinned to English for each test and the previous one
// put back afterwards.
struct PatternCodes : ::testing::Test {
    void SetUp() override {
        savedLanguage = Lang::UILanguage;
        Lang::LoadCtrlLabelTable(Lang::English);
        Lang::LoadSettingWordTable(Lang::English);
        Lang::UILanguage = Lang::English;
    }
    void TearDown() override { Lang::UILanguage = savedLanguage; }
    // Codes for D15..D0 from a 16-character picture, D15 first: H, L, X, r (rising), f (falling).
    static std::array<QString, 18> codes(const char* picture) {
        std::array<QString, 18> c;
        // Entry e stands for line D(16-e): the first letter fills c[1] for D15, the thirteenth
        // c[13] for D3. Entries 0 and 17 stay empty as guards, and the picture must have 16
        // letters.
        for (int e = 1; e <= 16; ++e) {
            switch (picture[e - 1]) {
            case 'H':
                c[e] = "H";
                break;
            case 'L':
                c[e] = "L";
                break;
            case 'X':
                c[e] = Lang::DisplayText[44];
                break;
            case 'r':
                c[e] = Lang::DisplayText[45];
                break;
            case 'f':
                c[e] = Lang::DisplayText[46];
                break;
            case 'R':
                c[e] = Lang::DisplayText[109];
                break; // the slope word spelling
            }
        }
        return c;
    }
    int savedLanguage = 0;
};

// The value is level bits, then a mask of the lines that are not X, then the edge's line and slope
// (1 rising, 0 falling) if there is one. HL at D15 and D14 gives level 32768 and mask 32768 +
// 16384 = 49152. With edges on D9 and D3 the mask is 512 + 8 = 520, and n = 3 picks D3.
TEST_F(PatternCodes, CommandValueOfCodes) {
    struct Case {
        const char* picture;
        std::uint8_t n;
        const char* value;
    } cases[] = {
        {"XXXXXXXXXXXXXXXX", 1, "0,0"},         {"XXXXXXXXXXXXXXXH", 1, "1,1"},
        {"HLXXXXXXXXXXXXXX", 1, "32768,49152"}, {"XXXXXXXXXXXXrXXX", 3, "0,8,3,1"},
        {"XXXXXXXXXXXXfXXX", 1, "0,8,3,0"}, // the edge found by the scan when Dn holds none
        {"XXXXXXXXXXXXRXXX", 1, "0,8,3,1"}, // an edge in the slope spelling is still an edge
        {"XXXXXXrXXXXXfXXX", 3, "0,520,3,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternCommandValue(codes(c.picture), c.n), QString::fromLatin1(c.value)) << c.picture;
}

// A false result does not mean untouched codes: five fields change nothing, but a bad channel
// field is found after level and mask have been written. An unknown slope word still succeeds and
// leaves the line at its level, here L.
TEST_F(PatternCodes, ParsedReplies) {
    struct Case {
        const char* answer;
        bool ok;
        const char* picture; // expected codes, or nullptr for "unchanged"
    } cases[] = {
        {"32768,49152", true, "HLXXXXXXXXXXXXXX"},
        {"255,65535,None", true, "LLLLLLLLHHHHHHHH"},
        {"0,8,CHAN3,Positive", true, "XXXXXXXXXXXXrXXX"},
        {"0,32768,CHAN15,Negative", true, "fXXXXXXXXXXXXXXX"},
        {"0,8,CHAN3,Sideways", true, "XXXXXXXXXXXXLXXX"},
        {"1,2,3,4,5", false, nullptr},
        {"65535,65535,CH", false, "HHHHHHHHHHHHHHHH"},
        {"65535,65535,CHAN16,Positive", false, "HHHHHHHHHHHHHHHH"}, // no channel 16: nothing outside
    };
    for (const Case& c : cases) {
        // Starting from alternating levels shows that a good reply overwrites every line, X
        // included.
        auto got = codes("LHLHLHLHLHLHLHLH");
        const auto before = got;
        EXPECT_EQ(ParsePatternReply(QString::fromLatin1(c.answer), got), c.ok) << c.answer;
        EXPECT_EQ(got, c.picture ? codes(c.picture) : before) << c.answer;
        // CHAN16 would map to entry 16 - 16 = 0, so a write past the 16 lines shows up in a guard
        // entry.
        EXPECT_TRUE(got[0].isEmpty() && got[17].isEmpty()) << c.answer;
    }
}

TEST_F(PatternCodes, AnEdgeReadBackGoesOutAsAnEdgeAgain) {
    const std::pair<const char*, const char*> cases[] = {
        {"0,8,CHAN3,Positive", "0,8,3,1"},
        {"16,24,CHAN3,Negative", "16,24,3,0"},
        {"0,1,CHAN0,Positive", "0,1,0,1"},
    };
    for (const auto& [answer, sent] : cases) {
        auto got = codes("XXXXXXXXXXXXXXXX");
        ASSERT_TRUE(ParsePatternReply(QString::fromLatin1(answer), got));
        // n is 1 while the edges sit on D3 and D0, so the scan has to find them. In 16,24 the mask
        // covers D4 and D3: D4 is high and D3 carries the edge.
        EXPECT_EQ(PatternCommandValue(got, 1), QString::fromLatin1(sent)) << answer;
    }
}

// The exponent gets a plus sign only from 1 upwards, judged before rounding: 0.99999 becomes
// 1.00E00, but 1 becomes 1.00E+00. A mantissa that rounds up to ten carries into the exponent, as
// 9.996 does.
TEST(DataTableTexts, ScientificPatterns) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1.5, "1.50E+00"},   {1, "1.00E+00"},      {12345, "1.23E+04"},    {0.0123, "1.23E-02"},
        {-2.5, "-2.50E00"},  {0, "0.00E00"},       {-0.004, "-4.00E-03"},  {9.996, "1.00E+01"},
        {1.235, "1.24E+00"}, {0.99999, "1.00E00"}, {-123.456, "-1.23E02"}, {4, "4.00E+00"},
        {1e-9, "1.00E-09"},  {-6e-3, "-6.00E-03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferJobs::DataNumberText(c.v), QString::fromLatin1(c.text)) << c.v;
}

// Upper-case M is milli, not mega: 500MV is 0.5. A bare number passes, while text without a number
// or an empty one is refused.
TEST(SimulatedInstrumentValues, UploadTextsParseToTheDownloadedNumbers) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"10.00US", true, 1e-5}, {"500MV", true, 0.5},    {"0.00UV", true, 0},    {"-1.000MS", true, -1e-3},
        {"0.30div", true, 0.3},  {"1.20V", true, 1.2},    {"2.50KV", true, 2500}, {"1.000e-03", true, 1e-3},
        {"5", true, 5},          {"250NS", true, 2.5e-7}, {"abc", false, 0},      {"", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(Sim::parseUnitValue(QString::fromLatin1(c.text), v), c.ok) << c.text;
        // The comparison is exact, so scaling by the unit must give the very double of the
        // literal; after a refusal v is not checked.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
