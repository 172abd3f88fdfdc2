/*
 * Shows a modal QMessageBox for a call made with flag bits and turns the clicked button back into
 * an ID constant. The lowest four bits of `type` choose the buttons, the next four the icon and
 * the next four the default button. MessageBoxA hands the three-button case to yesNoCancelBox and
 * builds the others itself. On both paths exec() blocks the caller but runs a nested event loop,
 * so timers and repaints go on meanwhile.
 */
#include "platform/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include <cassert>

namespace platform {

namespace {

QMessageBox::Icon boxIcon(UINT type) {
    return (type & 0xF0) == MB_ICONWARNING ? QMessageBox::Warning : QMessageBox::NoIcon;
}

// The three buttons carry the program's own French labels, whatever translations Qt found.
int yesNoCancelBox(const char* text, const char* caption, UINT type) {
    QMessageBox box(boxIcon(type), QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("MessageBoxA"));
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes)
        return IDYES;
    return answer == QMessageBox::No ? IDNO : IDCANCEL;
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    // With NDEBUG the assert vanishes; the cast then keeps `owner` from counting as unused.
    assert(owner == nullptr);
    (void)owner;
    if ((type & 0xF) == MB_YESNOCANCEL)
        return yesNoCancelBox(text, caption, type);
    // Button bits other than these two kinds fall through to a lone OK button. For example 0x134
    // gives Yes/No (4), the warning icon (0x30) and No as default (0x100).
    const bool yesNo = (type & 0xF) == MB_YESNO;
    QMessageBox box(((type & 0xF0) == MB_ICONWARNING) ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf8(caption), QString::fromUtf8(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBoxA"));
    box.setWindowModality(Qt::ApplicationModal);
    if (yesNo) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
        box.setDefaultButton((type & 0xF00) == MB_DEFBUTTON2 ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    // An OK box has a single result, however it was closed.
    if (!yesNo)
        return IDOK;
    return answer == QMessageBox::Yes ? IDYES : IDNO;
}

} // namespace platform
