#pragma once

#include <QString>
#include <QVariant>

// The program's settings: what a school's technician sets for the whole
// machine, and what a user may set for themselves where the machine sets
// nothing. A deck file never takes part.
//
// Linux: the machine's file is Mapovnik/Mapovnik.conf in the configuration
// folders of XDG_CONFIG_DIRS (/etc/xdg when it is not set), the first folder
// that has the key winning; the user's file is
// ~/.config/Mapovnik/Mapovnik.conf (XDG_CONFIG_HOME). Both are INI files:
//
//     [results]
//     folder=/srv/vysledky
//
// Windows: the registry keys HKLM\Software\Policies\Mapovnik (group policy),
// then HKLM\Software\Mapovnik (the installer), then the user's
// HKCU\Software\Mapovnik; a key "results/folder" is the value "folder" of
// the subkey "results".
//
// A key set to an empty text counts as not set.
namespace mapovnik::base {

// The keys there are; README.md describes each.
namespace keys {
inline const QString ResultsFolder = QStringLiteral("results/folder");
inline const QString ClassList = QStringLiteral("results/classList");
inline const QString DecksFolder = QStringLiteral("decks/folder");
inline const QString Music = QStringLiteral("sound/music");
inline const QString Speech = QStringLiteral("speech/enabled");
} // namespace keys

class Settings
{
public:
    // The machine-wide value of key, else the user's, else fallback.
    static QVariant value(const QString &key, const QVariant &fallback = {});
    // Whether the machine sets key, so a user's value does not count.
    static bool isMachineWide(const QString &key);
    // Stores the user's own value of key. False when the machine sets key
    // (the user's value would never count) or the user's settings cannot
    // be written.
    static bool setUserValue(const QString &key, const QVariant &value);
};

} // namespace mapovnik::base
