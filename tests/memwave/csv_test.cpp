// The CSV export's text: header lines of every layout, the rows of known files, the number format,
// the progress steps and the time column of a long memory.
#include "WfmTestDoc.h"

#include "windows/memwave/MemWaveCsv.h"
#include "windows/memwave/WfmFile.h"

#include <QBuffer>
#include <QStringList>
#include <string_view>
#include <gtest/gtest.h>

namespace {

using WfmTest::fromSpec;
using WfmTest::Spec;

QStringList exportLines(const MemWaveDoc& d, std::vector<int>* progress = nullptr) {
    const auto plan = MemWaveCsv::MakePlan(d);
    EXPECT_TRUE(plan.plan);
    if (!plan.plan) return {};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(MemWaveCsv::WriteCsv(
        *plan.plan, d, out, [&](int p) { if (progress) progress->push_back(p); }, [] {}));
    const QString text = QString::fromLatin1(out.data());
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

TEST(CsvExport, NumbersKeepTheInstrumentsScientificForm) {
    struct Case {
        double v;
        bool plus;
        const char* text;
    };
    const Case cases[] = {{1250, true, "1.25E+03"}, {0.025, true, "2.50E-02"}, {0.5, false, "5.00E-01"},
                          {-3.1, false, "-3.10E00"}, {0, false, "0.00E00"},  {1, true, "1.00E+00"},
                          {0.999, false, "9.99E-01"}, {-4e-3, false, "-4.00E-03"}};
    for (const Case& c : cases) {
        std::string s;
        MemWaveCsv::AppendScientific(s, c.v, 2, c.plus);
        EXPECT_EQ(s, c.text) << c.v;
    }
}

// The worked example's file: CH1 only, eight samples at the given rate.
Spec workedExample(float rate) {
    Spec s;
    s.points = 8;
    s.rate = rate;
    s.timeDivPs = 1000000000;
    s.ch2Byte = 0;
    s.ch1 = {125, 100, 150, 125, 125, 125, 125, 125};
    return s;
}

TEST(CsvExport, TheWorkedExampleOfOneChannel) {
    const QStringList lines = exportLines(fromSpec(workedExample(1000)));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "X,CH1");
    EXPECT_EQ(lines[1], "Second,Voltage");
    EXPECT_EQ(lines[2], "-4.00E-03,0.00E00");
    EXPECT_EQ(lines[3], "-3.00E-03,1.00E+00");
    EXPECT_EQ(lines[4], "-2.00E-03,-1.00E00");
    EXPECT_EQ(lines[6], "0.00E00,0.00E00");
    EXPECT_EQ(lines[9], "3.00E-03,0.00E00");
}

// A negative rate is a period like any other: the rows are written, their times running backwards,
// in both layouts.
TEST(CsvExport, ANegativeRateWritesItsTimesBackwards) {
    const QStringList lines = exportLines(fromSpec(workedExample(-1000)));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[2], "4.00E-03,0.00E00");
    EXPECT_EQ(lines[3], "3.00E-03,1.00E+00");
    EXPECT_EQ(lines[6], "0.00E00,0.00E00");
    EXPECT_EQ(lines[9], "-3.00E-03,0.00E00");

    Spec a;
    a.alternation = true;
    a.points = 10;
    a.ch2Points = 4;
    a.rate = -1000;
    a.ch2Rate = -100;
    a.acqDelayPs = 0;
    a.ch2AcqDelayPs = 0;
    a.ch2 = {125};
    const QStringList alternation = exportLines(fromSpec(a));
    ASSERT_EQ(alternation.size(), 12);
    EXPECT_EQ(alternation[2], "5.00E-03,0.00E00,2.00E-02,0.00E00");
    EXPECT_EQ(alternation[5].section(',', 0, 0), "2.00E-03");
    EXPECT_EQ(alternation[5].section(',', 2, 2), "-1.00E-02");
}

TEST(CsvExport, HeaderLinesOfEachLayout) {
    struct Case {
        const char* name;
        bool alternation;
        std::uint8_t ch1, ch2;
        const char* line1;
        const char* line2;
        int fields;
    };
    const Case cases[] = {
        {"CH2 only", false, 0, 1, "X,CH2", "Second,Voltage", 2},
        {"both", false, 1, 1, "X,CH1,CH2", "Second,Voltage,Voltage", 3},
        {"alternation, both", true, 1, 1, "X(CH1),CH1,X(CH2),CH2", "Second[S],Voltage[V],Second[S],Voltage[V]", 4},
        {"alternation, CH2 only", true, 0, 1, "X(CH1),X(CH2),CH2", "Second[S],Second[S],Voltage[V]", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spec s;
        s.alternation = c.alternation;
        s.ch1Byte = c.ch1;
        s.ch2Byte = c.ch2;
        s.points = s.ch2Points = 20;
        const QStringList lines = exportLines(fromSpec(s));
        ASSERT_EQ(lines.size(), 22);
        EXPECT_EQ(lines[0], c.line1);
        EXPECT_EQ(lines[1], c.line2);
        EXPECT_EQ(lines[2].split(',').size(), c.fields);
    }
}

TEST(CsvExport, AlternationChannelsKeepTheirOwnTimeBases) {
    Spec s;
    s.alternation = true;
    s.points = 10;
    s.ch2Points = 4;
    s.rate = 1000;
    s.ch2Rate = 100;
    s.acqDelayPs = 0;
    s.ch2AcqDelayPs = 1000000000; // 1 ms
    s.ch2 = {125};
    const QStringList lines = exportLines(fromSpec(s));
    ASSERT_EQ(lines.size(), 12);
    // Row 0: CH1 at -5 ms; CH2 counted from its own middle sample (2 of 4) at 10 ms a sample.
    EXPECT_EQ(lines[2], "-5.00E-03,0.00E00,-1.90E-02,0.00E00");
    EXPECT_EQ(lines[4].section(',', 2, 2), "1.00E-03"); // CH2's middle sample at its own delay
    // Rows past CH2's four samples leave its fields empty.
    EXPECT_EQ(lines[6], "-1.00E-03,0.00E00,,");
}

TEST(CsvExport, ExportedVoltagesUseTheScalesAsLoaded) {
    Spec s;
    s.points = 4;
    s.ch2Byte = 0;
    s.ch1 = {100};
    MemWaveDoc d = fromSpec(s);
    d.CH1VoltDiv = 5; // as a spin button leaves it
    d.CH1Offset = 3;
    EXPECT_EQ(exportLines(d)[2].section(',', 1), "1.00E+00");
}

TEST(CsvExport, ProgressAdvancesInTenthsAndNeverDividesByZero) {
    struct Case {
        std::int32_t points;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {0, {}},
        {3, {10, 20, 30}},
        {100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    for (const Case& c : cases) {
        Spec s;
        s.points = c.points;
        s.ch2Byte = 0;
        std::vector<int> progress;
        const QStringList lines = exportLines(fromSpec(s), &progress);
        EXPECT_EQ(lines.size(), c.points + 2) << c.points;
        EXPECT_EQ(progress, c.steps) << c.points;
    }
}

TEST(CsvExport, AdjacentTimesOfALongMemoryDiffer) {
    Spec s;
    s.points = 1048576;
    s.rate = 1e8f;
    s.acqDelayPs = 3000000000; // 3 ms, far from the memory's own length
    s.ch2Byte = 0;
    const MemWaveDoc d = fromSpec(s);
    const auto plan = MemWaveCsv::MakePlan(d);
    ASSERT_TRUE(plan.plan);
    std::string rows;
    MemWaveCsv::AppendRows(*plan.plan, d, 0, plan.plan->rows, rows);
    std::string_view rest(rows), previous;
    for (int k = 0; k < 1048576; ++k) {
        const auto end = rest.find("\r\n");
        ASSERT_NE(end, std::string_view::npos);
        const std::string_view t = rest.substr(0, rest.find(','));
        ASSERT_NE(t, previous) << "row " << k;
        previous = t;
        rest.remove_prefix(end + 2);
    }
    EXPECT_TRUE(rest.empty());
}

// The decimals of the time column: "0.00E-00" wherever two decimals keep every two adjacent rows
// apart, else the fewest that do (one count for the whole column).
TEST(CsvExport, TimesKeepTwoDecimalsWhereTheySufficeAndGetOnlyTheDigitsNeededElsewhere) {
    auto decimalsOf = [](const QString& line) {
        QString mantissa = line.section(',', 0, 0).section('E', 0, 0);
        if (mantissa.startsWith('-')) mantissa.remove(0, 1);
        return int(mantissa.size()) - 2;
    };
    auto times = [](const QStringList& lines) {
        QStringList t;
        for (qsizetype i = 2; i < lines.size(); ++i) t << lines[i].section(',', 0, 0);
        return t;
    };
    auto adjacentMeet = [](const QStringList& t) {
        for (qsizetype i = 1; i < t.size(); ++i)
            if (t[i] == t[i - 1]) return true;
        return false;
    };
    struct Case {
        std::int32_t points;
        float rate;
        std::int64_t acqDelayPs;
        int decimals;
        const char* row0;
    };
    const Case cases[] = {
        {600, 50000000, 0, 2, "-6.00E-06"},          // 300 periods each way: two decimals separate
        {1998, 1000, 0, 2, "-9.99E-01"},             // up to 999 periods: still two
        {2400, 1000, 0, 3, "-1.200E00"},             // 1200 periods: 1.20 and 1.19 would meet
        {4000, 100000, 400000000000LL, 4, "3.8000E-01"}, // far from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Spec s;
        s.points = c.points;
        s.rate = c.rate;
        s.acqDelayPs = c.acqDelayPs;
        s.ch2Byte = 0;
        const QStringList lines = exportLines(fromSpec(s));
        ASSERT_EQ(lines.size(), c.points + 2);
        EXPECT_EQ(lines[2].section(',', 0, 0), QString::fromLatin1(c.row0));
        const QStringList t = times(lines);
        for (const QString& line : lines.mid(2)) ASSERT_EQ(decimalsOf(line), c.decimals) << line.toStdString();
        EXPECT_FALSE(adjacentMeet(t));
        if (c.decimals > 2) {
            // One decimal fewer lets two adjacent rows meet.
            QStringList fewer;
            for (qsizetype k = 0; k < t.size(); ++k) {
                std::string out;
                const double v = t[k].toDouble();
                MemWaveCsv::AppendScientific(out, v, c.decimals - 1, !(v < 1));
                fewer << QString::fromStdString(out);
            }
            EXPECT_TRUE(adjacentMeet(fewer));
        }
    }
}

TEST(CsvExport, AFailingWriteEndsTheExport) {
    Spec s;
    s.points = 5000;
    const MemWaveDoc d = fromSpec(s);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    int yields = 0;
    EXPECT_FALSE(MemWaveCsv::WriteCsv(*MemWaveCsv::MakePlan(d).plan, d, readOnly, {}, [&] { ++yields; }));
    EXPECT_LE(yields, 1); // it stops at the first block it cannot write
}

TEST(CsvExport, NoChannelOrAnUnusableConstantGivesNoPlan) {
    MemWaveDoc empty;
    EXPECT_FALSE(MemWaveCsv::MakePlan(empty).anyChannel);
    Spec s;
    s.ch2Byte = 0;
    MemWaveDoc d = fromSpec(s);
    d.SampleRate = 0; // a record restored from a damaged sheet
    const auto p = MemWaveCsv::MakePlan(d);
    EXPECT_TRUE(p.anyChannel);
    EXPECT_FALSE(p.plan);
    // The scale of a channel that is not exported does not matter.
    d = fromSpec(s);
    d.Snapshot.CH2VoltDiv = 0;
    EXPECT_TRUE(MemWaveCsv::MakePlan(d).plan);
}

TEST(CsvExport, RatesNextToZeroStillGiveFiniteTimes) {
    // Their periods and times lie beyond single precision, where the column is otherwise held.
    for (const bool alternation : {false, true}) {
        Spec s;
        s.alternation = alternation;
        s.points = 10;
        s.ch2Points = 4;
        s.ch2 = {125};
        MemWaveDoc d = fromSpec(s);
        (alternation ? d.CH2SampleRate : d.SampleRate) = 1e-39f;
        const QStringList lines = exportLines(d);
        ASSERT_EQ(lines.size(), 12) << alternation;
        for (const QString& line : lines.mid(2))
            EXPECT_FALSE(line.contains(QLatin1String("inf"))) << qPrintable(line);
    }
}

} // namespace
