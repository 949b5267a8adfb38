/*
 * Turns errno values and Qt file errors into Czech text for messages. An errno value decides the
 * wording whenever there is one; Qt's coarser category serves only when it is 0. The reasons are
 * fragments with a small first letter and no full stop, and the sentence form is built from them,
 * so a new wording must keep that shape.
 */
#include "base/SystemError.h"

#include <QDir>

#include <cerrno>

namespace mapovnik::base {

QString systemErrorReason(int error)
{
    // Case labels must differ in value, so a second name for the same number cannot be added: on
    // Linux EWOULDBLOCK equals EAGAIN, and EOPNOTSUPP equals ENOTSUP.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("na disku není dost místa");
#ifdef EDQUOT // not on Windows
    case EDQUOT:
        return QStringLiteral("místo na disku, které máte přidělené, je vyčerpané");
#endif
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("soubor je větší, než systém dovoluje");
    case EROFS:
        return QStringLiteral("disk je jen pro čtení");
    case EACCES:
    case EPERM:
        return QStringLiteral("k souboru nebo ke složce nemáte přístup");
    case ENOENT:
        return QStringLiteral("soubor nebo složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("část cesty k souboru není složka");
    case EISDIR:
        return QStringLiteral("je to složka, ne soubor");
    case EEXIST:
        return QStringLiteral("soubor nebo složka toho jména už existuje");
    case ENOTEMPTY:
        return QStringLiteral("složka není prázdná");
    case ENAMETOOLONG:
        return QStringLiteral("jméno souboru nebo cesta k němu je příliš dlouhá");
    case ELOOP:
        return QStringLiteral("cesta vede přes příliš mnoho odkazů");
    // Windows codes without a mapping arrive here too, because errnoFromWindowsError() turns them
    // into EIO.
    case EIO:
        return QStringLiteral("disk ohlásil chybu při čtení nebo zápisu");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("je otevřeno příliš mnoho souborů najednou");
    case ETXTBSY:
        return QStringLiteral("soubor právě používá spuštěný program");
    case EBUSY:
        return QStringLiteral("soubor nebo disk se právě používá");
    case EXDEV:
        return QStringLiteral("soubor nejde přesunout na jiný disk");
    case ENOMEM:
        return QStringLiteral("nedostatek paměti");
    // ENXIO is also what errnoFromWindowsError() gives for a drive that is not ready.
    case ENXIO:
    case ENODEV:
        return QStringLiteral("disk nebo zařízení není připojené");
    case EAGAIN:
        return QStringLiteral("soubor je chvíli nedostupný, zkuste to znovu");
#ifdef ESTALE // not on Windows
    case ESTALE:
        return QStringLiteral("soubor na síťovém disku už není dostupný");
#endif
    case ETIMEDOUT:
        return QStringLiteral("síťový disk neodpovídá");
    case ENOTSUP:
        return QStringLiteral("disk tuto práci se souborem nedovoluje");
    case EBADF:
        return QStringLiteral("soubor už není otevřený");
    case EINVAL:
        return QStringLiteral("systém tuto práci se souborem odmítl");
    default:
        // 0 has no case of its own, so passing it in still words a failure, ending in "(č. 0)".
        return QStringLiteral("nastala neočekávaná chyba systému (č. %1)").arg(error);
    }
}

QString systemErrorSentence(int error)
{
    QString sentence = systemErrorReason(error);
    // Indexing needs a non-empty string, which each branch of systemErrorReason() returns.
    sentence[0] = sentence[0].toUpper();
    return sentence + u'.';
}

QString fileErrorReason(QFileDevice::FileError error, int systemError)
{
    // The errno value tells more: with ENOSPC and WriteError the user reads that the disk is full,
    // not merely that writing failed.
    if (systemError != 0)
        return systemErrorReason(systemError);
    switch (error) {
    case QFileDevice::ReadError:
        return QStringLiteral("soubor nejde přečíst");
    case QFileDevice::WriteError:
        return QStringLiteral("zápis do souboru se nezdařil");
    case QFileDevice::ResourceError:
        return QStringLiteral("na disku není dost místa nebo došla paměť");
    case QFileDevice::OpenError:
        return QStringLiteral("soubor nejde otevřít");
    case QFileDevice::AbortError:
        return QStringLiteral("práce se souborem byla přerušena");
    case QFileDevice::TimeOutError:
        return QStringLiteral("soubor neodpověděl včas");
    case QFileDevice::RemoveError:
        return QStringLiteral("smazání souboru se nezdařilo");
    case QFileDevice::RenameError:
        return QStringLiteral("soubor nejde přejmenovat");
    case QFileDevice::PositionError:
    case QFileDevice::ResizeError:
        return QStringLiteral("úprava souboru se nezdařila");
    case QFileDevice::PermissionsError:
        return QStringLiteral("oprávnění souboru nejdou změnit");
    case QFileDevice::CopyError:
        return QStringLiteral("soubor nejde zkopírovat");
    // These name no kind of operation, so they share the general text after the switch. Listing
    // them in place of a default lets a compiler warn when an enumerator has no case.
    case QFileDevice::NoError:
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("nastala neočekávaná chyba souboru");
}

QString quotedPath(const QString &path)
{
    // The escapes are the low opening and the high closing quote. A "%1" inside the path itself
    // stays as it is, since arg() replaces markers of the template and not of the inserted text.
    return QStringLiteral("\u201E%1\u201C").arg(QDir::toNativeSeparators(path));
}

} // namespace mapovnik::base
