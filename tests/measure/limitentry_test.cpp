// What a typed limit box holds, and the limit a number and a unit give in each family.
#include "windows/measure/LimitEntry.h"

#include <gtest/gtest.h>

using namespace Measure;

namespace {

// Walks typed texts through CheckEntry. Only a text that reads completely as a number gives
// WriteBack; blanks around it are dropped, so " -2 " gives -2. An empty box or a lone minus gives
// Keep, because the user may still be typing. "1e999" has the form of a number but is beyond a
// double, so it is Invalid. In the Keep and Invalid rows the number is 0.
TEST(LimitEntry, WhatATypedBoxAsksFor) {
    struct Case {
        const char* text;
        EntryAction action;
        double number;
    } cases[] = {
        {"", EntryAction::Keep, 0},
        {"-", EntryAction::Keep, 0},
        {"5", EntryAction::WriteBack, 5},
        {" -2 ", EntryAction::WriteBack, -2},
        {"5.", EntryAction::WriteBack, 5},
        {".5", EntryAction::WriteBack, 0.5},
        {"2e-3", EntryAction::WriteBack, 0.002},
        {"+1.5", EntryAction::WriteBack, 1.5},
        {"1a", EntryAction::Invalid, 0},
        {"???.?", EntryAction::Invalid, 0},
        {"1,5", EntryAction::Invalid, 0},
        {"--5", EntryAction::Invalid, 0},
        {"1e", EntryAction::Invalid, 0},
        {"1e999", EntryAction::Invalid, 0},
    };
    for (const Case& c : cases) {
        const EntryCheck got = CheckEntry(QString::fromLatin1(c.text));
        EXPECT_EQ(got.action, c.action) << c.text;
        EXPECT_DOUBLE_EQ(got.number, c.number) << c.text;
    }
}

// The unit is an index into the family's unit list, so for Volt 3 is mV: 5 gives 5 / 1000 = 0.005.
// An index outside the list, such as -1 or 1 for Percent, gives 0.
TEST(LimitEntry, NumberAndUnitGiveTheStoredLimit) {
    struct Case {
        Family family;
        const char* number;
        int unit;
        double limit;
    } cases[] = {
        {Family::Volt, "5", 3, 5.0 / 1000}, // mV divides
        {Family::Volt, "5", 2, 5},
        {Family::Volt, "5.", 2, 5}, // a bare point still reads as 5 V, not 0
        {Family::Volt, "5.", 3, 0.005},
        {Family::Volt, "2", 0, 2e6},
        {Family::Volt, "-2", 2, -2},
        {Family::Volt, "7", 4, 7.0 / 1e6},
        {Family::Frequency, "1.5", 2, 1500},
        {Family::Frequency, "5.", 3, 5},
        {Family::Frequency, "3", 4, 0.003},
        {Family::Time, "2.5", 2, 2.5 / 1e6},
        {Family::Time, "5.", 4, 5},
        {Family::Time, "1", 0, 1.0 / 1e12},
        {Family::Percent, "40", 0, 0.4},
        {Family::Volt, "5", -1, 0}, // no unit chosen
        {Family::Percent, "5", 1, 0},
    };
    for (const Case& c : cases) {
        const EntryCheck e = CheckEntry(QString::fromLatin1(c.number));
        // A refused text also carries the number 0, so the action is checked before the limit is
        // worked out from it.
        ASSERT_EQ(e.action, EntryAction::WriteBack) << c.number;
        EXPECT_EQ(LimitFromEntry(c.family, e.number, c.unit), c.limit) << c.number << " unit " << c.unit;
    }
}

// The limit is chosen by position in these lists, so reordering one changes what a chosen unit
// means. MHz and mHz differ only in case.
TEST(LimitEntry, UnitListsInTheirDialogOrder) {
    EXPECT_EQ(UnitList(Family::Volt), (QStringList{"MV", "kV", "V", "mV", "uV"}));
    EXPECT_EQ(UnitList(Family::Frequency), (QStringList{"GHz", "MHz", "kHz", "Hz", "mHz"}));
    EXPECT_EQ(UnitList(Family::Time), (QStringList{"ps", "ns", "us", "ms", "s"}));
    EXPECT_EQ(UnitList(Family::Percent), QStringList{"%"});
}

} // namespace
