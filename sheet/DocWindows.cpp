/*
 * Keeps a table of window operations, one entry per document kind, and a pointer to the document
 * area. Lookups and the busy check go through the table, while the other window calls take the
 * inner widget and find its frame afresh each time. The same calls therefore serve framed and
 * top-level windows.
 */
#include "sheet/DocWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

namespace {
std::array<DocWindowKind, DocKindCount> kinds;
// Becomes null by itself when the area is destroyed, after which new windows open top-level.
QPointer<QMdiArea> area;

// addSubWindow makes the frame the widget's parent, so one step up finds it; a top-level window
// gives null.
QMdiSubWindow* frameOf(QWidget* w) {
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}
} // namespace

namespace DocWindows {

void registerKind(DocKind k, DocWindowKind ops) {
    kinds[static_cast<std::size_t>(k)] = std::move(ops);
}

const DocWindowKind& kind(DocKind k) {
    return kinds[static_cast<std::size_t>(k)];
}

bool registered(DocKind k) {
    // The open operation alone decides this, whatever else the kind has set.
    return static_cast<bool>(kinds[static_cast<std::size_t>(k)].open);
}

void setMdiArea(QMdiArea* a) {
    area = a;
}
QMdiArea* mdiArea() {
    return area;
}

QMdiSubWindow* addChild(QWidget* w) {
    if (!w) return nullptr;
    if (QMdiSubWindow* frame = frameOf(w)) {
        frame->show();
        w->show();
        return frame;
    }
    if (!area) {
        w->show();
        return nullptr;
    }
    QMdiSubWindow* frame = area->addSubWindow(w);
    // The window object owns its lifetime; closing the frame closes (and deletes) both together.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    w->show();
    return frame;
}

void activate(QWidget* w) {
    if (!w) return;
    if (QMdiSubWindow* frame = frameOf(w)) {
        if (area) area->setActiveSubWindow(frame);
        frame->raise();
    } else {
        w->raise();
        w->activateWindow();
    }
}

void closeWindow(QWidget* w) {
    if (!w) return;
    if (QMdiSubWindow* frame = frameOf(w))
        frame->close();
    else
        w->close();
}

void setCaption(QWidget* w, const QString& caption) {
    if (!w) return;
    w->setWindowTitle(caption);
    if (QMdiSubWindow* frame = frameOf(w)) frame->setWindowTitle(caption);
}

QWidget* find(DocKind k, int index) {
    const DocWindowKind& ops = kind(k);
    return ops.find ? ops.find(index) : nullptr;
}

bool anyBusy() {
    // Calling an empty std::function throws, so unset entries are skipped first.
    for (const DocWindowKind& ops : kinds)
        if (ops.busy && ops.busy()) return true;
    return false;
}

} // namespace DocWindows
