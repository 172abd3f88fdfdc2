#include "platform/message_box.h"

#include <QMessageBox>

#include <cassert>

namespace platform {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    assert(owner == nullptr && type == MB_OK);
    (void)owner;
    (void)type;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBoxA"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return IDOK;
}

} // namespace platform
