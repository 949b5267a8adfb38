#include "base/SettingsStores.h"

namespace mapovnik::base::stores {

namespace {

const QString Name = QStringLiteral("Mapovnik");

} // namespace

std::vector<std::unique_ptr<QSettings>> machineWide()
{
    // Qt's system scope reads Mapovnik/Mapovnik.conf in each folder of
    // XDG_CONFIG_DIRS in turn (and Mapovnik.conf beside it). Qt's native
    // format on Linux is an INI file named .conf; its "IniFormat" would
    // look for .ini instead.
    std::vector<std::unique_ptr<QSettings>> stores;
    stores.push_back(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope, Name, Name));
    return stores;
}

std::unique_ptr<QSettings> user()
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, Name, Name);
    // The user's own file only: the machine's are read as machine-wide.
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace mapovnik::base::stores
