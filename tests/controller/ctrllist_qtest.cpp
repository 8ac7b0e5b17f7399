// The Controller pane on screen: its load, the tree it shows, clicks, Enter, the pop-up and layout.
#include "CtrlTestUtil.h"
#include "controller/CtrlActions.h"
#include "controller/frmCtrlList.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "link/LinkState.h"

#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace CtrlState;
using namespace CtrlTest;

// The record, the tree and the selected path live outside the pane and outlast it, so init() puts
// the record, flags and link state back before each slot. CtrlSelectedPath is not among them, so a
// test that depends on it sets it or builds a pane first.
class CtrlListTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Takes the place of the real message boxes and keeps what would have been shown, so a test
    // can count the prompts and read their text without blocking.
    ScriptedPrompts prompts;
    QStringList activated;

    // Looks the item up afresh on each call, because BuildCtrlTree() replaces the widget items; a
    // pointer kept across a rebuild must not be used. Where two items share a cell this gives the
    // first one.
    QTreeWidgetItem* itemOf(int row, int cell) {
        return CtrlTreeWidgetItem(ResolveCtrlNode(row, cell, CellOwner::First));
    }

private Q_SLOTS:
    void init() {
        // The store file sits in the temporary directory, so the tests neither read nor change the
        // settings of the person running them.
        Settings::setStoreFile(dir.filePath(QStringLiteral("store.ini")));
        setPrompts(&prompts);
        prompts.shown.clear();
        useLanguage(1);
        // An empty record together with CtrlTreeReady false makes the next pane take the
        // first-load path, which fills in the defaults.
        CtrlSettings = {};
        CtrlTreeReady = false;
        CtrlFileModified = false;
        LinkState::LAShown = true;
        LinkState::Connected = false;
        activated.clear();
        // Records the path instead of acting on it. The hook captures this object, so cleanup()
        // clears it again.
        activateCtrlItem = [this](const QString& path) { activated << path; };
    }
    void cleanup() {
        setPrompts(nullptr);
        activateCtrlItem = nullptr;
        LinkState::Connected = false;
        LinkState::LAShown = false;
    }

    // The inner scope destroys the first pane before the second is built, so whatever the second
    // one shows can only come from the shared state.
    void firstLoadMakesNewAndALaterLoadKeepsTheRecord() {
        {
            frmCtrlList pane;
            QCOMPARE(CtrlSettings.RunStop, QStringLiteral("RUN"));
            QVERIFY(CtrlTreeReady);
            QVERIFY(!CtrlFileModified);
            QCOMPARE(CtrlSelectedPath, QStringLiteral("QM7200D"));
            QCOMPARE(pane.CtrlTreeView->topLevelItemCount(), 1);
            QTreeWidgetItem* root = pane.CtrlTreeView->topLevelItem(0);
            QCOMPARE(root->text(0), QStringLiteral("QM7200D"));
            QCOMPARE(root->childCount(), 9);
            QCOMPARE(root->child(8)->text(0), QStringLiteral("Virtual Panel"));
            QVERIFY(root->isExpanded());
            QVERIFY(root->child(0)->isExpanded());
            QVERIFY(!root->child(1)->isExpanded());
            // A child's position is not its cell number: this second child of CH1 is cell (2,3),
            // the one read again below.
            QCOMPARE(root->child(1)->child(1)->text(0), QStringLiteral("Volt/Div [1.00V]"));
        }
        CtrlSettings.CH1Scale = QStringLiteral("5.00V");
        CtrlFileModified = true;
        // CtrlTreeReady is now true, so this pane must neither reload the defaults, which would
        // bring back 1.00V, nor clear the modified flag.
        frmCtrlList again;
        QCOMPARE(CtrlNodeText(2, 3), QStringLiteral("Volt/Div [5.00V]"));
        QVERIFY(CtrlFileModified);
    }

    void cellWritesReachTheWidgetAndStaleOnesDoNot() {
        frmCtrlList pane;
        SetCtrlNodeText(2, 3, QStringLiteral("Volt/Div [2.00V]"));
        QCOMPARE(itemOf(2, 3)->text(0), QStringLiteral("Volt/Div [2.00V]"));
        // Entry 98 is the PATTERN method, which fills row 21 with one item for each code.
        CtrlSettings.TrigMethod = word(98);
        BuildCtrlTree();
        QTreeWidgetItem* code = itemOf(21, 5);
        QVERIFY(code);
        CtrlSettings.TrigMethod = word(93);
        BuildCtrlTree(); // the old Code items are gone with their widget items
        SetCtrlNodeText(21, 5, QStringLiteral("D15 [L]"));
        QVERIFY(pane.CtrlTreeView->findItems(QStringLiteral("D15 [L]"), Qt::MatchRecursive).isEmpty());
        // The 2.00V above went to the node only, not to CtrlSettings.CH1Scale, so the rebuild
        // shows the record's 1.00V again.
        QCOMPARE(itemOf(2, 3)->text(0), QStringLiteral("Volt/Div [1.00V]"));
    }

    void selectingAnItemFromCodeIsNoClick() {
        frmCtrlList pane;
        // Deliberately not the path of the item selected next: if the selection were handled as a
        // click, this text would be overwritten.
        CtrlSelectedPath = QStringLiteral("QM7200D\\CH1\\Probe [1X]");
        SelectCtrlNode(2, 3);
        QCOMPARE(pane.CtrlTreeView->currentItem(), itemOf(2, 3));
        QVERIFY(itemOf(2, 3)->isSelected());
        QCOMPARE(CtrlSelectedPath, QStringLiteral("QM7200D\\CH1\\Probe [1X]"));
    }

    void clicksEnterAndThePopup() {
        frmCtrlList pane;
        pane.resize(300, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTreeWidgetItem* ch1 = itemOf(2, 0);
        // CH1 starts collapsed, and the items below it have no rectangle to click until it is
        // open.
        ch1->setExpanded(true);
        QTreeWidgetItem* probe = itemOf(2, 7);
        QWidget* viewport = pane.CtrlTreeView->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pane.CtrlTreeView->visualItemRect(probe).center());
        QCOMPARE(CtrlSelectedPath, QStringLiteral("QM7200D\\CH1\\Probe [1X]"));

        // A click on a group's expand arrow opens it and is no click on the group.
        QTreeWidgetItem* ch2 = itemOf(3, 0);
        const QRect ch2Rect = pane.CtrlTreeView->visualItemRect(ch2);
        // The arrow is drawn in the indentation left of the item's own rectangle. Half an
        // indentation back hits its middle: with an indentation of 20, ten pixels left of the text
        // area.
        QTest::mouseClick(
            viewport, Qt::LeftButton, {},
            QPoint(ch2Rect.left() - pane.CtrlTreeView->indentation() / 2, ch2Rect.center().y()));
        QVERIFY(ch2->isExpanded());
        QCOMPARE(CtrlSelectedPath, QStringLiteral("QM7200D\\CH1\\Probe [1X]"));

        // The right button opens the menu on its press and leaves the clicked path alone.
        QTest::mousePress(viewport, Qt::RightButton, {}, pane.CtrlTreeView->visualItemRect(ch1).center());
        QTRY_VERIFY(pane.popmenu1->isVisible());
        pane.popmenu1->hide();
        QCOMPARE(CtrlSelectedPath, QStringLiteral("QM7200D\\CH1\\Probe [1X]"));

        // Without a connection Return only prompts. The path is still the Probe item from the left
        // click, which is what Return sends once connected.
        QTest::keyClick(pane.CtrlTreeView, Qt::Key_Return);
        QCOMPARE(prompts.shown.size(), std::size_t(1));
        QCOMPARE(prompts.shown[0].text, Lang::MessageText[7]);
        LinkState::Connected = true;
        QTest::keyClick(pane.CtrlTreeView, Qt::Key_Return);
        QTest::keyClick(pane.CtrlTreeView, Qt::Key_A);
        // Exactly one entry shows that neither the unconnected Return nor the A key activated
        // anything.
        QCOMPARE(activated, QStringList{QStringLiteral("QM7200D\\CH1\\Probe [1X]")});

        LinkState::Connected = false;
        pane.cmdUpload->click();
        QCOMPARE(prompts.shown.size(), std::size_t(2));
        QCOMPARE(prompts.shown[1].text, Lang::MessageText[7]);
    }

    void layoutFollowsThePaneSize() {
        frmCtrlList pane;
        pane.resize(300, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.CtrlTreeView->geometry(),
                 QRect(pane.twips(10), pane.twips(400), 300, 500 - pane.twips(400)));
        QCOMPARE(pane.cmdDownload->x(), 300 - pane.twips(1300));
        QCOMPARE(pane.cmdUpload->pos(), QPoint(pane.twips(90), 0));
        const QRect tree = pane.CtrlTreeView->geometry();
        // Five pixels less than the tree's top edge would give the tree a height of -5, so its
        // geometry is left alone while the button still follows the new width.
        pane.resize(60, pane.twips(400) - 5); // too low: the tree stays where it was
        QCoreApplication::processEvents();
        QCOMPARE(pane.CtrlTreeView->geometry(), tree);
        QCOMPARE(pane.cmdDownload->x(), 60 - pane.twips(1300));
    }

    void itemsWiderThanThePaneScrollSideways() {
        frmCtrlList pane;
        pane.resize(pane.twips(3000), 500); // the pane area's width at start
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Entry 97 is the alternation method, whose sub-groups nest one level deeper and so push
        // their texts further right.
        CtrlSettings.TrigMethod = word(97);
        BuildCtrlTree();
        mnuExpand_Click();
        QTreeWidget* tree = pane.CtrlTreeView;
        int widest = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (!(*it)->isHidden() && tree->visualItemRect(*it).isValid())
                widest = std::max(widest, tree->visualItemRect(*it).left() +
                                              tree->fontMetrics().horizontalAdvance((*it)->text(0)));
        // Guards the test itself: if all texts fitted, the scroll checks below would prove
        // nothing.
        QVERIFY(widest > tree->viewport()->width());
        // Every text is shown whole, and the tree scrolls to its end.
        QTRY_VERIFY(tree->horizontalScrollBar()->maximum() > 0);
        QVERIFY(tree->columnWidth(0) >= widest);
        tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
        QVERIFY(tree->horizontalScrollBar()->value() > 0);
    }

    void controlsCarryTheirNames() {
        frmCtrlList pane;
        for (const char* name : {"mnuNewCtrl", "mnuOpenCtrl", "mnuSaveCtrl", "mnuSaveAsCtrl", "mnuConnect",
                                 "mnuDisconnect", "mnuUpload", "mnuDownLoad", "mnuExpand"})
            QVERIFY2(pane.findChild<QAction*>(QString::fromLatin1(name)), name);
        QVERIFY(pane.findChild<QToolButton*>(QStringLiteral("cmdUpload")));
        QVERIFY(pane.findChild<QToolButton*>(QStringLiteral("cmdDownload")));
        QVERIFY(pane.findChild<QTreeWidget*>(QStringLiteral("CtrlTreeView")));
        // Picture numbers start at 1 and end at 8; one past the end gives a null picture, not an
        // error.
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(CtrlTreePicture(i).size(), QSize(16, 16));
        QVERIFY(CtrlTreePicture(9).isNull());
    }
};

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(CtrlListTest)
#include "ctrllist_qtest.moc"
