/*
 * Answers from the PATH and the environment whether X server tests can run or may skip.
 */
#include "support/x_server.h"

#include <QStandardPaths>

#include <cstdlib>
#include <cstring>

namespace testing_support {

bool xvfbInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool missingXvfbAllowed() {
    const char* allowed = std::getenv("KAVREL_ALLOW_NO_XVFB");
    // Only exactly "1" counts.
    return allowed != nullptr && std::strcmp(allowed, "1") == 0;
}

} // namespace testing_support
