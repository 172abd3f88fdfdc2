/*
 * Keeps text settings in one INI-backed QSettings object, which the functions here share through
 * store(). Writes and removals change that object first; flushSettings and clearSettings call
 * sync() to bring the file up to date. Numbers are kept as text and checked when read.
 */
#include "platform/settings.h"

#include <QSettings>

#include <charconv>
#include <memory>

namespace platform {

namespace {

// The file location is settled by the first call; a configuration folder set later has no effect
// on this object.
QSettings& store() {
    // Made on first use, so that the configuration folder is read when the program (or a
    // test) has set it.
    static const std::unique_ptr<QSettings> settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                    QStringLiteral("Kavrel"), QStringLiteral("kavrel"));
    return *settings;
}

} // namespace

std::optional<std::string> readSetting(const char* key) {
    const QVariant value = store().value(QString::fromUtf8(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<int> readSettingNumber(const char* key, int low, int high) {
    const std::optional<std::string> text = readSetting(key);
    if (!text || text->empty())
        return std::nullopt;
    int number = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, number);
    // The whole text must be the number: "12px" stops at the p, and a leading space or plus sign
    // or a value too big for int sets `error`.
    if (error != std::errc() || stop != end || number < low || number > high)
        return std::nullopt;
    return number;
}

void writeSetting(const char* key, const std::string& value) {
    store().setValue(QString::fromUtf8(key), QString::fromStdString(value));
}

void removeSetting(const char* key) {
    store().remove(QString::fromUtf8(key));
}

void clearSettings() {
    store().clear();
    store().sync();
}

bool flushSettings() {
    store().sync();
    // sync() returns nothing, so its outcome is taken from status().
    return store().status() == QSettings::NoError;
}

std::string settingsFile() {
    return store().fileName().toStdString();
}

} // namespace platform
