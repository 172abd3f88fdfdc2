#include "support/dialogs_modal.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

ModalScript::ModalScript() {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start();
}

ModalScript::~ModalScript() { EXPECT_TRUE(finished()) << "step " << next << " never ran"; }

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
    if (modal != nullptr && modal->isVisible() && (modal != last || !last->isVisible()) &&
        steps[next](modal)) {
        last = modal;
        ++next;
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
