// The program's settings kept between runs, in the desktop's standard configuration
// location (on this desktop the file Kavrel/kavrel.ini under $XDG_CONFIG_HOME, else under
// ~/.config). Keys are "group/name"; values are UTF-8 texts. Reading an absent key gives
// nothing; the program then keeps its defaults.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value stored under `key`, or nothing.
std::optional<std::string> readSetting(const char* key);
// The value as a whole decimal number within [low, high], or nothing (absent, not a number
// or out of range).
std::optional<int> readSettingNumber(const char* key, int low, int high);
// Stores the value (kept in memory; written out by flushSettings and at the latest when
// the program ends).
void writeSetting(const char* key, const std::string& value);
void removeSetting(const char* key);
// Removes every setting of the program: the next run starts from the defaults.
void clearSettings();
// Writes the settings to their file now. Returns false when the file could not be written
// (the settings then stay in memory for this run only).
bool flushSettings();
// The file that holds the settings.
std::string settingsFile();

} // namespace platform
