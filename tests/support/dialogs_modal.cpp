#include "support/dialogs_modal.h"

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
            if (target && target->isVisible() && steps[index](target))
                return;
            next = index;
            last = previous;
        });
        return;
    }
    // A window the script does not expect would otherwise leave the test waiting for
    // ever: after a long while, close whatever is modal so the test can fail.
    if (++polls > 4000 && modal != nullptr) {
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " "
                      << modal->windowTitle().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        polls = 0;
    }
}
