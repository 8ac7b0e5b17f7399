#include "controller/frmCtrlList.h"

#include "core/Twips.h"

#include "controller/CtrlActions.h"
#include "controller/CtrlCommands.h"
#include "controller/CtrlSettings.h"
#include "controller/CtrlTree.h"
#include "link/LinkState.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The buttons' picture: an arrow up (towards the instrument) or down (towards the program).
QIcon arrowIcon(bool up) {
    QImage image(21, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(up ? QColor(200, 80, 0) : QColor(0, 120, 200));
    const QPointF tip = up ? QPointF(10.5, 2) : QPointF(10.5, 18);
    const QPointF head[] = {tip, {3, 10}, {18, 10}};
    p.drawPolygon(head, 3);
    p.drawRect(up ? QRectF(7, 10, 7, 8) : QRectF(7, 2, 7, 8));
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

// The captions start with blanks that kept room for the picture on the old flat buttons. Here the
// icon takes its own place beside the text, so the blanks are left out when drawing (the caption
// itself keeps them).
class FlatButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = option.text.trimmed();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

QToolButton* flatButton(QWidget* parent, const char* name, const QString& text, const QString& tip, bool up) {
    auto* b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(arrowIcon(up));
    b->setIconSize(QSize(16, 16));
    b->setText(text);
    b->setToolTip(tip);
    b->setCursor(Qt::ArrowCursor);
    b->setMouseTracking(true);
    return b;
}

QPointer<frmCtrlList> currentPane;

} // namespace

frmCtrlList* frmCtrlList::instance() {
    return currentPane;
}

frmCtrlList::frmCtrlList(QWidget* parent) : QWidget(parent) {
    currentPane = this;
    setObjectName(QStringLiteral("frmCtrlList"));
    setWindowTitle(QStringLiteral("DSO Controller"));

    CtrlTreeView = new QTreeWidget(this);
    CtrlTreeView->setObjectName(QStringLiteral("CtrlTreeView"));
    CtrlTreeView->setHeaderHidden(true);
    CtrlTreeView->setColumnCount(1);
    CtrlTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CtrlTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    CtrlTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    CtrlTreeView->setIconSize(QSize(16, 16));
    // The one column is as wide as its widest item, so a long item scrolls sideways instead of
    // being cut off at the pane's edge.
    CtrlTreeView->header()->setStretchLastSection(false);
    CtrlTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    CtrlTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CtrlTreeView->installEventFilter(this);
    CtrlTreeView->viewport()->installEventFilter(this);

    cmdUpload =
        flatButton(this, "cmdUpload", QStringLiteral("     Upload"), QStringLiteral("Upload To Scope"), true);
    cmdDownload = flatButton(this, "cmdDownload", QStringLiteral("     Download"),
                             QStringLiteral("Download To Software"), false);
    cmdUpload->installEventFilter(this);
    cmdDownload->installEventFilter(this);
    // After a transfer the buttons take the pointer the screen shows by then.
    // Like Connect and Disconnect: nothing while another exchange with the instrument runs.
    connect(cmdUpload, &QToolButton::clicked, this, [this] {
        if (CtrlState::LinkBusy()) return;
        CtrlState::cmdUpload_Click();
        showButtonPointer(cmdUpload);
    });
    connect(cmdDownload, &QToolButton::clicked, this, [this] {
        if (CtrlState::LinkBusy()) return;
        CtrlState::cmdDownload_Click();
        showButtonPointer(cmdDownload);
    });

    popmenu1 = new QMenu(this);
    popmenu1->setObjectName(QStringLiteral("popmenu1"));
    const auto item = [this](const char* name, const char* text, auto handler) {
        auto* a = new QAction(QString::fromLatin1(text), this);
        a->setObjectName(QString::fromLatin1(name));
        popmenu1->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    const auto bar = [this](const char* name) {
        popmenu1->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    mnuNewCtrl = item("mnuNewCtrl", "&New Control File", [] { CtrlState::mnuNewCtrl_Click(); });
    mnuOpenCtrl = item("mnuOpenCtrl", "&Open Control File", [] { CtrlState::mnuOpenCtrl_Click(); });
    bar("mnuBar0");
    mnuSaveCtrl = item("mnuSaveCtrl", "&Save Control File", [] { CtrlState::mnuSaveCtrl_Click(); });
    mnuSaveAsCtrl = item("mnuSaveAsCtrl", "Save Control File &As", [] { CtrlState::mnuSaveAsCtrl_Click(); });
    bar("mnuBar1");
    // As the main window's Tools items: nothing while another exchange with the instrument runs.
    mnuConnect = item("mnuConnect", "&Connect To DSO", [] {
        if (!CtrlState::LinkBusy()) LinkState::ConnectDSO();
    });
    mnuDisconnect = item("mnuDisconnect", "D&isconnect", [] {
        if (!CtrlState::LinkBusy()) LinkState::DisconnectDSO();
    });
    bar("mnuBar2");
    mnuUpload = item("mnuUpload", "&Upload", [this] {
        if (CtrlState::LinkBusy()) return;
        CtrlState::cmdUpload_Click();
        showButtonPointer(cmdUpload);
    });
    mnuDownLoad = item("mnuDownLoad", "&Download", [this] {
        if (CtrlState::LinkBusy()) return;
        CtrlState::cmdDownload_Click();
        showButtonPointer(cmdDownload);
    });
    bar("mnuBar3");
    mnuExpand = item("mnuExpand", "&Expand All", [] { CtrlState::mnuExpand_Click(); });
    // While a job writes into the settings record, no control file replaces it: greyed.
    connect(popmenu1, &QMenu::aboutToShow, this, [this] {
        const bool busy = CtrlState::LinkBusy();
        mnuNewCtrl->setEnabled(!busy);
        mnuOpenCtrl->setEnabled(!busy);
    });

    connect(CtrlTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { CtrlTreeView_NodeClick(current); });

    cmdUpload->setGeometry(twips(90), 0, twips(1020), twips(360));
    cmdDownload->setGeometry(twips(2340), 0, twips(1260), twips(360));
    CtrlTreeView->setGeometry(twips(60), twips(390), twips(3615), twips(5595));
    Form_Load();
}

frmCtrlList::~frmCtrlList() {
    if (CtrlState::ctrlListUnloading) CtrlState::ctrlListUnloading();
    if (CtrlState::CtrlTreeView() == CtrlTreeView) CtrlState::AttachCtrlTreeView(nullptr);
}

int frmCtrlList::twips(int t) const {
    return TwipsToPixels(t);
}

void frmCtrlList::Form_Load() {
    CtrlState::AttachCtrlTreeView(CtrlTreeView);
    if (!CtrlState::CtrlTreeReady) {
        CtrlState::mnuNewCtrl_Click();
        CtrlState::CtrlFileModified = false;
        CtrlState::CtrlTreeReady = true;
    } else {
        CtrlState::BuildCtrlTree();
        CtrlState::ExpandCtrlNode(1, 0);
    }
}

void frmCtrlList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmCtrlList::Form_Resize() {
    // The tree keeps its last place when the pane is too low to hold it below the buttons.
    const int strip = twips(400);
    if (height() >= strip) CtrlTreeView->setGeometry(twips(10), strip, width(), height() - strip);
    cmdDownload->move(width() - twips(1300), cmdDownload->y());
}

void frmCtrlList::CtrlTreeView_NodeClick(QTreeWidgetItem* item) {
    if (!item) return;
    const CtrlState::CtrlNodeRef ref = CtrlState::CtrlTreeRefOf(item);
    if (CtrlState::CtrlNodeValid(ref)) CtrlState::CtrlSelectedPath = CtrlState::CtrlNodePath(ref);
}

void frmCtrlList::showButtonPointer(QToolButton* button) {
    const QCursor* screen = QGuiApplication::overrideCursor();
    button->setCursor(screen ? *screen : QCursor(Qt::ArrowCursor));
}

bool frmCtrlList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdUpload || watched == cmdDownload) {
        if (event->type() == QEvent::MouseMove) showButtonPointer(static_cast<QToolButton*>(watched));
        return QWidget::eventFilter(watched, event);
    }
    if (watched == CtrlTreeView->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // On the press, and without moving the selection or the clicked path.
                popmenu1->popup(mouse->globalPosition().toPoint());
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                // A click on an item's expand arrow opens or closes it and is no click on the item.
                const QPoint at = mouse->position().toPoint();
                QTreeWidgetItem* hit = CtrlTreeView->itemAt(at);
                if (hit && CtrlTreeView->visualItemRect(hit).contains(at)) CtrlTreeView_NodeClick(hit);
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                CtrlState::CtrlTreeView_DblClick();
            break;
        default:
            break;
        }
    } else if (watched == CtrlTreeView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CtrlState::CtrlTreeView_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
