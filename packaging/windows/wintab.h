/* Qt's Windows platform plugin includes <wintab.h>, the tablet interface's
 * header, which Debian's source of Qt leaves out for its licence. Wine's
 * LGPL header of the same interface serves; it needs two of Wine's own
 * macros, defined here. */
#ifndef MAPOVNIK_WINTAB_H
#define MAPOVNIK_WINTAB_H
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
# ifdef UNICODE
#  define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
# else
#  define DECL_WINELIB_TYPE_AW(type) typedef type##A type;
# endif
#endif
#ifndef API
# define API WINAPI
#endif
#include "wine-wintab.h"
#endif
