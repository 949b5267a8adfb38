#include "base/SettingsStores.h"

namespace mapovnik::base::stores {

std::vector<std::unique_ptr<QSettings>> machineWide()
{
    // What group policy writes wins over what the installer wrote. The
    // program is 64-bit, so these are the registry's 64-bit view.
    std::vector<std::unique_ptr<QSettings>> stores;
    for (const QString &path : {QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Policies\\Mapovnik"),
                                QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Mapovnik")}) {
        auto settings = std::make_unique<QSettings>(path, QSettings::NativeFormat);
        settings->setFallbacksEnabled(false);
        stores.push_back(std::move(settings));
    }
    return stores;
}

std::unique_ptr<QSettings> user()
{
    auto settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Mapovnik"),
                                                QSettings::NativeFormat);
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace mapovnik::base::stores
