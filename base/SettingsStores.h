#pragma once

#include <QSettings>

#include <memory>
#include <vector>

// Where the settings are kept on this system (SettingsPosix.cpp,
// SettingsWindows.cpp).
namespace mapovnik::base::stores {

// The machine's settings, the one that wins first; never written.
std::vector<std::unique_ptr<QSettings>> machineWide();
// The user's own settings.
std::unique_ptr<QSettings> user();

} // namespace mapovnik::base::stores
