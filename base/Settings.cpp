/*
 * Looks a key up in the machine's stores in their order, then in the user's; the same machine
 * lookup decides whether a user's write is accepted.
 */
#include "base/Settings.h"

#include "base/SettingsStores.h"

namespace mapovnik::base {

namespace {

bool isSet(const QVariant &value)
{
    // An empty string is the one stored value treated as unset: false or 0 still wins over later
    // stores.
    return value.isValid() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

QVariant machineWideValue(const QString &key)
{
    for (const auto &store : stores::machineWide()) {
        const QVariant value = store->value(key);
        if (isSet(value))
            return value;
    }
    return {};
}

} // namespace

QVariant Settings::value(const QString &key, const QVariant &fallback)
{
    if (const QVariant machine = machineWideValue(key); isSet(machine))
        return machine;
    if (const QVariant own = stores::user()->value(key); isSet(own))
        return own;
    return fallback;
}

bool Settings::isMachineWide(const QString &key)
{
    return isSet(machineWideValue(key));
}

bool Settings::setUserValue(const QString &key, const QVariant &value)
{
    if (isMachineWide(key))
        return false;
    const auto store = stores::user();
    store->setValue(key, value);
    // Writes the value out now, so that status() can report a failed write.
    store->sync();
    return store->status() == QSettings::NoError;
}

} // namespace mapovnik::base
