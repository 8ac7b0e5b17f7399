// Documents without windows (no kind registered): the node references the records keep through
// removals, a dropped sheet, a rebuild and the end of the pane, checked where the sanitizers run.
#include "core/Prompts.h"
#include "core/Texts.h"
#include "sheet/DocWindows.h"
#include "sheet/Documents.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPrompts(&prompts);
        Lang::UILanguage = Lang::English;
        Lang::LoadMessageText(Lang::English);
        Lang::LoadCtrlLabelTable(Lang::English);
        SheetState::Sheet = DataSheet{};
        SheetState::DataSheetModified = false;
        SheetState::DataSheetTreeReady = false;
        SheetState::TransferRunning = nullptr;
        for (int k = 0; k < DocKindCount; ++k)
            DocWindows::registerKind(static_cast<DocKind>(k), {});
        pane = std::make_unique<frmDataSheetTree>();
    }
    void TearDown() override {
        pane.reset();
        setPrompts(nullptr);
    }

    ScriptedPrompts prompts;
    std::unique_ptr<frmDataSheetTree> pane;
};

TEST_F(DocumentsTest, NodesStayWithTheirDocumentsAndNoRecordKeepsAFreedNode) {
    for (int i = 0; i < 3; ++i)
        NewDataDocument();
    ASSERT_EQ(SheetState::DataCount, 3);
    QTreeWidgetItem* third = SheetState::DataDoc[2].Node;
    ASSERT_TRUE(RemoveDataDocument(0));
    delete SheetState::SheetNode->child(0); // the pane takes the removed document's node away
    EXPECT_EQ(SheetState::DataDoc[1].Node, third);
    EXPECT_EQ(SheetState::DataDoc[0].Name, QStringLiteral("Data1"));
    EXPECT_EQ(SheetState::DataDoc[2].Node, nullptr);
    EXPECT_EQ(Documents::documentOfNode(third)->index, 1);
    EXPECT_FALSE(RemoveDataDocument(2)); // no document there any more
    EXPECT_FALSE(RemoveDataDocument(-1));

    // A dropped sheet takes every node with it; the records forget them.
    ASSERT_TRUE(CloseAllDocuments());
    Documents::removeSheetNode();
    for (const DataDoc& d : SheetState::DataDoc)
        EXPECT_EQ(d.Node, nullptr);
    EXPECT_FALSE(CheckDataSheetOpen());
    EXPECT_FALSE(Documents::documentOfNode(third).has_value());

    // A rebuilt sheet gives each counted document a new node, in the kinds' order.
    SheetState::DataCount = 2;
    SheetState::WaveCount = 1;
    RebuildDataSheetNodes();
    ASSERT_TRUE(CheckDataSheetOpen());
    ASSERT_EQ(SheetState::SheetNode->childCount(), 3);
    EXPECT_EQ(SheetState::SheetNode->child(0), SheetState::WaveDoc[0].Node);
    EXPECT_EQ(SheetState::SheetNode->child(2)->text(0), SheetState::DataDoc[1].Name);

    // The pane goes, and the tree with it: nothing points into it afterwards.
    pane.reset();
    EXPECT_EQ(SheetState::DataSheetTreeObj, nullptr);
    EXPECT_EQ(SheetState::SheetNode, nullptr);
    EXPECT_EQ(SheetState::WaveDoc[0].Node, nullptr);
    EXPECT_EQ(SheetState::DataDoc[1].Node, nullptr);
}

TEST_F(DocumentsTest, CountsBeyondTheSlotsAreNeverUsedAsIndexes) {
    SheetState::RecordCount = 90; // as a damaged record could leave it
    RebuildDataSheetNodes();
    EXPECT_EQ(Documents::count(DocKind::Record), SheetLimits::RecordSlots);
    EXPECT_EQ(SheetState::SheetNode->childCount(), SheetLimits::RecordSlots);
    prompts.shown.clear();
    NewRecordDocument();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, Lang::MessageText[13]);
    EXPECT_TRUE(RemoveRecordDocument(4));
    SheetState::RecordCount = 0;
}

} // namespace
