// Drives the modal windows that open while a test calls into the program: each step waits
// for the next visible modal widget it accepts, acts on it, and the script moves on.
//
// A window that stays up unhandled (no step left for it, or the step keeps refusing it)
// makes the test fail: after a while the script reports it and ends it, so the call that
// opened it returns instead of waiting for ever.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class ModalScript {
public:
    // Returns true when it has handled `widget`; false to be asked again (not the right
    // window, or not ready yet).
    using Step = std::function<bool(QWidget* widget)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& then(Step step);
    // True when every step has run.
    bool finished() const { return next == steps.size(); }

private:
    void poll();

    std::vector<Step> steps;
    std::size_t next = 0;
    QPointer<QWidget> last;
    QTimer timer;
    int polls = 0;
    int refusals = 0;     // of the same window by the step in turn
    bool running = false; // a step is claimed but has not started yet
};

// Ends a modal window whatever it is: a dialog of the program through EndDialog, any
// other dialog by rejecting it.
void endModal(QWidget* modal);

// The step that takes a widget of type T and runs `act` on it.
template <class T>
ModalScript::Step onModal(std::function<bool(T*)> act) {
    return [act](QWidget* widget) {
        T* typed = qobject_cast<T*>(widget);
        return typed != nullptr && act(typed);
    };
}
