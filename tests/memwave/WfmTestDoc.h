#pragma once
// A record filled from a file of the test writer, through the reader and nothing else.
#include "WfmTestFile.h"

#include "windows/memwave/WfmFile.h"

#include <gtest/gtest.h>

namespace WfmTest {

inline MemWaveDoc fromSpec(const Spec& s, const QString& path = QStringLiteral("t.wfm")) {
    MemWaveDoc d;
    auto r = Wfm::readWfm(bytes(s));
    EXPECT_EQ(r.error, Wfm::Error::None);
    Wfm::applyWfm(d, std::move(r.contents), path);
    return d;
}

} // namespace WfmTest
