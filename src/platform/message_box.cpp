#include "platform/message_box.h"

#include <QMessageBox>

#include <cassert>

namespace platform {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    assert(owner == nullptr);
    (void)owner;
    const bool yesNo = (type & 0xF) == MB_YESNO;
    QMessageBox box(((type & 0xF0) == MB_ICONWARNING) ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf8(caption), QString::fromUtf8(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBoxA"));
    box.setWindowModality(Qt::ApplicationModal);
    if (yesNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    if (!yesNo)
        return IDOK;
    return answer == QMessageBox::Yes ? IDYES : IDNO;
}

} // namespace platform
