#include "support/dialogs_modal.h"

#include "platform/dialog.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

ModalScript::ModalScript() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
}

ModalScript::~ModalScript() {
    EXPECT_TRUE(finished()) << "step " << next << " never ran";
}

ModalScript& ModalScript::then(Step step) {
    steps.push_back(std::move(step));
    return *this;
}

void ModalScript::poll() {
    if (finished()) {
        timer.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // A window the script does not expect would otherwise leave the test waiting for
    // ever: after a while, end whatever is modal so the test can fail. A window that the
    // step in turn refuses again and again is not one it expects either (a step waiting
    // for its window to get ready needs far fewer turns than this).
    constexpr int Patience = 400;
    if (modal != nullptr && !running && (polls > 10 * Patience || refusals > Patience)) {
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " \""
                      << modal->objectName().toStdString() << "\" "
                      << modal->windowTitle().toStdString() << " (step " << next << ")";
        endModal(modal);
        polls = 0;
        refusals = 0;
        return;
    }
    if (modal != nullptr && modal->isVisible() && modal != last.data() && !running) {
        // A step that opens another modal window only returns once the next step has
        // closed that window: the step is claimed first and runs outside this timer, which
        // keeps polling meanwhile.
        const std::size_t index = next++;
        const QPointer<QWidget> previous = last;
        last = modal;
        running = true;
        QTimer::singleShot(0, &timer, [this, index, previous, target = QPointer<QWidget>(modal)] {
            running = false;
            // The window may have closed meanwhile: the step then waits for the next one.
            const bool visible = target && target->isVisible();
            if (visible && steps[index](target)) {
                refusals = 0;
                return;
            }
            refusals += visible ? 1 : 0;
            next = index;
            last = previous;
        });
        return;
    }
    ++polls;
}

void endModal(QWidget* modal) {
    // The program's own dialogs end only through the dialog services: Qt's reject would
    // hide one and leave its loop running.
    if (platform::HWND window = platform::windowOfWidget(modal))
        platform::EndDialog(window, 0);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}
