// The settings service: where the file lies, numbers read strictly, and what a flush
// leaves in the file.
#include "platform/settings.h"

#include <QFile>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace platform;

namespace {

// Checks the settings functions from the caller's side and, for what a flush leaves, through a
// separate QSettings opened on the path that settingsFile() gives. The tests work on shared stored
// settings, so they tidy up: the flush test begins and ends with clearSettings(), and the number
// test removes its key. The location test needs XDG_CONFIG_HOME in the environment and stops at
// once without it.
TEST(Settings, LiveInTheRunsOwnConfigurationFolder) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(settingsFile(), std::string(home) + "/Kavrel/kavrel.ini");
}

TEST(Settings, AFlushWritesTheFileAndClearingEmptiesIt) {
    clearSettings();
    EXPECT_FALSE(readSetting("groupe/nom").has_value());
    // The comma matters: QSettings reads an unquoted comma in an INI value as a list separator,
    // and toString() would then not give the text back whole.
    writeSetting("groupe/nom", "Derrière, là");
    writeSetting("vues/Derrière/x", "-12");
    EXPECT_EQ(readSetting("groupe/nom"), std::optional<std::string>("Derrière, là"));
    ASSERT_TRUE(flushSettings());
    // Read back by another reader of the same file.
    QSettings file(QString::fromStdString(settingsFile()), QSettings::IniFormat);
    EXPECT_EQ(file.value("groupe/nom").toString(), QString::fromUtf8("Derrière, là"));
    EXPECT_EQ(file.value(QString::fromUtf8("vues/Derrière/x")).toString(), "-12");
    removeSetting("groupe/nom");
    EXPECT_FALSE(readSetting("groupe/nom").has_value());
    clearSettings();
    EXPECT_FALSE(readSetting("vues/Derrière/x").has_value());
    QSettings after(QString::fromStdString(settingsFile()), QSettings::IniFormat);
    EXPECT_TRUE(after.allKeys().isEmpty());
}

TEST(Settings, NumbersAreWholeDecimalsWithinTheirRange) {
    struct Case {
        const char* stored;
        std::optional<int> read; // within [-10, 10]
    };
    const Case cases[] = {
        {"7", 7},
        {"-10", -10},
        {"10", 10},
        {"11", std::nullopt},
        {"-11", std::nullopt},
        {"", std::nullopt},
        {"7 ", std::nullopt},
        {" 7", std::nullopt},
        {"7.5", std::nullopt},
        {"+7", std::nullopt},
        {"sept", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.stored);
        writeSetting("essai/nombre", entry.stored);
        // A value out of range is refused, not clamped: 11 gives nullopt, not 10. The long row of
        // nines, beyond 64 bits, must not wrap into the range either.
        EXPECT_EQ(readSettingNumber("essai/nombre", -10, 10), entry.read);
    }
    removeSetting("essai/nombre");
    EXPECT_EQ(readSettingNumber("essai/nombre", -10, 10), std::nullopt);
}

} // namespace
