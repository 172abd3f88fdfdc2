/*
 * Wraps a QStatusBar as a child window driven by messages. CreateStatusWindowA makes the bar with
 * one label and hands statusBarProcedure to newWindow; that procedure then turns the SB_ messages
 * into work on the labels. No table of parts is kept: a label carries its index in its Qt object
 * name, and parts() looks the labels up afresh. The names must therefore run from part0 without a
 * gap, which setParts keeps by adding and removing at the end.
 */
#include "platform/status_bar.h"

#include "platform/window_internal.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int MaxParts = 8;

std::vector<QLabel*> parts(HWND window) {
    std::vector<QLabel*> labels;
    if (QWidget* bar = outerWidget(window))
        for (int index = 0; index < MaxParts; ++index)
            if (auto* label = bar->findChild<QLabel*>(QStringLiteral("part%1").arg(index)))
                labels.push_back(label);
    return labels;
}

QLabel* part(HWND window, WPARAM index) {
    const std::vector<QLabel*> labels = parts(window);
    // The index is unsigned, so a negative number passed as wParam becomes huge and fails this
    // check like one past the end.
    return index < labels.size() ? labels[index] : nullptr;
}

QLabel* addPart(QStatusBar* bar, int index) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("part%1").arg(index));
    label->setTextFormat(Qt::PlainText);
    bar->addWidget(label);
    return label;
}

LRESULT setParts(HWND window, int count, const int* edges) {
    auto* bar = qobject_cast<QStatusBar*>(outerWidget(window));
    if (bar == nullptr || count < 1 || count > MaxParts || edges == nullptr)
        return FALSE;
    std::vector<QLabel*> labels = parts(window);
    while (static_cast<int>(labels.size()) > count) {
        delete labels.back();
        labels.pop_back();
    }
    while (static_cast<int>(labels.size()) < count)
        labels.push_back(addPart(bar, static_cast<int>(labels.size())));
    // A part is as wide as its edges say while the frame has room, and narrower when it
    // has not: the bar never makes the frame wider than the user sized it.
    int left = 0;
    for (int index = 0; index < count; ++index) {
        QLabel* label = labels[static_cast<std::size_t>(index)];
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        const bool last = edges[index] < 0;
        // Edges are positions, not widths: 100, 250, -1 give maximum widths of 100 and 150, then a
        // part without limit that takes the spare room. An edge not beyond the one before it still
        // gives 1 pixel.
        label->setMaximumWidth(last ? QWIDGETSIZE_MAX : std::max(edges[index] - left, 1));
        // QStatusBar takes the stretch in addWidget, so the label is taken out and put back; doing
        // this in index order keeps the parts left to right. removeWidget hides the label, hence
        // the show() below.
        bar->removeWidget(label);
        bar->addWidget(label, last ? 1 : 0);
        label->show();
        if (!last)
            left = edges[index];
    }
    return TRUE;
}

LRESULT statusBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case SB_SETPARTS:
        return setParts(window, static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    case SB_SETTEXTA: {
        QLabel* label = part(window, wParam);
        const char* text = reinterpret_cast<const char*>(lParam);
        if (label == nullptr)
            return FALSE;
        const QString shown = QString::fromUtf8(text != nullptr ? text : "");
        if (label->text() != shown)
            label->setText(shown);
        return TRUE;
    }
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTA: {
        const QLabel* label = part(window, wParam);
        if (label == nullptr)
            return 0;
        const QByteArray text = label->text().toUtf8();
        // The extra byte is the zero that QByteArray keeps after its data. It is copied but not
        // counted: a lone "é" copies 3 bytes and returns 2.
        if (message == SB_GETTEXTA && lParam != 0)
            std::memcpy(reinterpret_cast<char*>(lParam), text.constData(),
                        static_cast<std::size_t>(text.size()) + 1);
        return text.size();
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

HWND CreateStatusWindowA(DWORD, const char* text, HWND parent, UINT id) {
    if (liveWindow(parent) == nullptr || parent->kind != WindowKind::TopLevel)
        return nullptr;
    auto* frame = qobject_cast<QMainWindow*>(outerWidget(parent));
    // QMainWindow::statusBar() would create a bar when there is none, so an existing one is looked
    // for among the children instead.
    if (frame == nullptr || frame->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        return nullptr;
    auto* bar = new QStatusBar(frame);
    bar->setSizeGripEnabled(false);
    addPart(bar, 0)->setText(QString::fromUtf8(text != nullptr ? text : ""));
    const HWND window = newWindow(WindowKind::Control, statusBarProcedure, parent, bar, bar);
    window->className = STATUSCLASSNAMEA;
    window->id = static_cast<int>(id);
    frame->setStatusBar(bar);
    bar->show();
    return window;
}

} // namespace platform
