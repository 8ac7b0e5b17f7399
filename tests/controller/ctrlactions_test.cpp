/*
 * Checks what the upload, download, double-click and expand-all handlers do to the global settings
 * record, the modified flag and the tree, without an instrument. The fixture replaces the transfer
 * with a hook that logs each request next to a copy of the record as it stood at that moment, and
 * answers with jobSucceeds. Tests steer the handlers through LinkState::Connected, busy and
 * jobSucceeds, then read the log, the prompts and the record. Record, hooks and language are
 * globals, so SetUp prepares them for each test and TearDown removes the hooks before the fixture
 * they point into is gone.
 */
#include "CtrlTestUtil.h"
#include "controller/CtrlActions.h"
#include "core/Prompts.h"
#include "link/LinkState.h"

#include <gtest/gtest.h>

using namespace CtrlState;
using namespace CtrlTest;

namespace {

class CtrlActionsTest : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
    struct Job {
        int type;
        QString caption;
        // Copied when the job starts, so a test can tell what the handler had already changed by
        // then.
        CtrlSettingsRecord seen;
    };
    std::vector<Job> jobs;
    bool busy = false;
    bool jobSucceeds = true;

    void SetUp() override {
        setPrompts(&prompts);
        useLanguage(1);
        ApplyCtrlDefaults(CtrlSettings);
        // These three slots start as word(88), so a handler that turns them off shows as a change
        // to word(89).
        CtrlSettings.CH1Invert = CtrlSettings.CH2Invert = CtrlSettings.TimeBaseSpare = word(88);
        CtrlFileModified = false;
        LinkState::Connected = true;
        runTransferJob = [this](int type, const QString& caption) {
            jobs.push_back({type, caption, CtrlSettings});
            return jobSucceeds;
        };
        transferBusy = [this] { return busy; };
    }
    void TearDown() override {
        setPrompts(nullptr);
        runTransferJob = nullptr;
        transferBusy = nullptr;
        // SetUp does not set this hook; ActivationNeedsAConnection does, with references to its
        // own locals, so it must not outlive that test.
        activateCtrlItem = nullptr;
        LinkState::Connected = false;
        useLanguage(1);
    }
};

} // namespace

TEST_F(CtrlActionsTest, UploadAndDownloadRefuseWhenNotConnectedOrBusy) {
    const struct {
        const char* name;
        void (*click)();
    } buttons[] = {{"upload", cmdUpload_Click}, {"download", cmdDownload_Click}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        // The fixture lives through both rounds, so the first button's prompt would spoil the
        // second count.
        prompts.shown.clear();
        LinkState::Connected = false;
        busy = false;
        b.click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[7]);
        EXPECT_EQ(prompts.shown[0].icon, Prompt::Exclamation);

        LinkState::Connected = true;
        busy = true;
        b.click();
        EXPECT_EQ(prompts.shown.size(), 1u); // nothing more shown

        EXPECT_TRUE(jobs.empty());
        EXPECT_EQ(CtrlSettings.CH1Invert, word(88));
        EXPECT_EQ(CtrlSettings.TimeBaseSpare, word(88));
        EXPECT_FALSE(CtrlFileModified);
    }
}

TEST_F(CtrlActionsTest, UploadSendsTheUntrackedSlotsAsOff) {
    cmdUpload_Click();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].type, 22);
    EXPECT_EQ(jobs[0].caption, QStringLiteral("Data Uploading..."));
    EXPECT_EQ(jobs[0].seen.CH1Invert, word(89));
    EXPECT_EQ(jobs[0].seen.CH2Invert, word(89));
    EXPECT_EQ(jobs[0].seen.TimeBaseSpare, word(89));
    EXPECT_FALSE(CtrlFileModified);
}

TEST_F(CtrlActionsTest, DownloadMarksTheSettingsChanged) {
    useLanguage(0);
    CtrlSettings.CH1Invert = word(88);
    cmdDownload_Click();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].type, 23);
    EXPECT_EQ(jobs[0].caption, QStringLiteral("数据下载中..."));
    EXPECT_EQ(CtrlSettings.CH1Invert, QStringLiteral("关闭"));
    EXPECT_EQ(CtrlSettings.TimeBaseSpare, word(89));
    EXPECT_TRUE(CtrlFileModified);

    Lang::UILanguage = 7; // no caption of its own: the job still runs
    cmdDownload_Click();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[1].caption.isEmpty());

    // A download that failed (the job said so) marks nothing and leaves the record as the job left it.
    useLanguage(1);
    // The downloads above set the flag, so it has to be cleared for the check to mean anything.
    CtrlFileModified = false;
    CtrlSettings.CH1Invert = word(88);
    jobSucceeds = false;
    cmdDownload_Click();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_FALSE(CtrlFileModified);
    EXPECT_EQ(CtrlSettings.CH1Invert, word(88));
}

TEST_F(CtrlActionsTest, ActivationNeedsAConnection) {
    QStringList activated;
    activateCtrlItem = [&](const QString& path) { activated << path; };
    CtrlSelectedPath = QStringLiteral("QM7200D\\CH1\\Probe [1X]");
    LinkState::Connected = false;
    CtrlTreeView_DblClick();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(activated.isEmpty());
    LinkState::Connected = true;
    busy = true; // activation does not look at the busy flag
    CtrlTreeView_DblClick();
    EXPECT_EQ(activated, QStringList{CtrlSelectedPath});
}

TEST_F(CtrlActionsTest, ExpandAllOpensGroupsAndAlternationSubGroupsOnly) {
    LinkState::LAShown = true;
    CtrlSettings.TrigMethod = word(97);
    // The sub-groups checked below come with the alternation method, so the method has to be set
    // before the tree is built.
    BuildCtrlTree();
    mnuExpand_Click();
    for (auto [row, cell] : {std::pair{1, 0}, {4, 0}, {4, 13}, {5, 13}, {5, 14}, {6, 19}, {6, 20}, {8, 0}})
        EXPECT_TRUE(CtrlNodeIsExpanded(ResolveCtrlNode(row, cell, CellOwner::First))) << row << "," << cell;
    for (auto [row, cell] : {std::pair{4, 14}, {4, 10}})
        EXPECT_FALSE(CtrlNodeIsExpanded(ResolveCtrlNode(row, cell, CellOwner::First))) << row << "," << cell;
    LinkState::LAShown = false;
    BuildCtrlTree();
}
