#pragma once

#include <QString>

// The window role (X11's WM_WINDOW_ROLE) of each screen: the original
// game's form names, by which the end-to-end tests, players' scripts and
// kiosk settings find the windows (docs/compatibility.md). Kept here
// together so that no screen gets another's.
namespace mapovnik::roles {

inline const QString Backdrop = QStringLiteral("FormBg");
inline const QString Intro = QStringLiteral("FUvod");
inline const QString Game = QStringLiteral("FKvarteto");
inline const QString Results = QStringLiteral("FHra");

} // namespace mapovnik::roles
