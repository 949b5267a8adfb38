// What a Czech reader sees of counts, of Qt's own texts and of the system's
// errors: the plural form after a number, Qt's dialogs in Czech, and why a
// file could not be read or written in the program's own Czech words, with
// the file named, even where the C library speaks English.

#include "FullDisk.h"

#include "base/ContentRead.h"
#include "base/Error.h"
#include "base/FileWrite.h"
#include "base/Plural.h"
#include "base/SystemError.h"
#include "base/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <sys/fsuid.h>
#include <sys/stat.h>

namespace {

bool hasCzechLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80 && c.isLetter(); });
}

// What the C library says for error in its untranslated (English) texts.
QString englishText(int error)
{
    return QString::fromLatin1(std::strerror(error));
}

// Reads and writes as the user "nobody" for as long as it lives when the
// test runs as root, whom permissions do not stop.
class NotRoot
{
public:
    NotRoot()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~NotRoot()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
    NotRoot(const NotRoot &) = delete;
    NotRoot &operator=(const NotRoot &) = delete;
};

} // namespace

class TestCzech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quartetCount_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "0 kvartet";
        QTest::newRow("1") << 1 << "1 kvarteto";
        QTest::newRow("2") << 2 << "2 kvarteta";
        QTest::newRow("4") << 4 << "4 kvarteta";
        QTest::newRow("5") << 5 << "5 kvartet";
        QTest::newRow("11") << 11 << "11 kvartet";
        QTest::newRow("19") << 19 << "19 kvartet";
        QTest::newRow("21") << 21 << "21 kvartet";
        QTest::newRow("89") << 89 << "89 kvartet";
    }
    void quartetCount()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(mapovnik::base::quartetCount(n), text);
    }

    // Every common errno value has a Czech wording of its own, none the
    // English text of the C library; an unknown one gets a Czech one too.
    void systemErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words"); // a part of the wording
        QTest::newRow("ENOSPC") << ENOSPC << "na disku není dost místa";
        QTest::newRow("EDQUOT") << EDQUOT << "místo na disku";
        QTest::newRow("EROFS") << EROFS << "jen pro čtení";
        QTest::newRow("EACCES") << EACCES << "nemáte přístup";
        QTest::newRow("EPERM") << EPERM << "nemáte přístup";
        QTest::newRow("ENOENT") << ENOENT << "neexistuje";
        QTest::newRow("ENOTDIR") << ENOTDIR << "není složka";
        QTest::newRow("EISDIR") << EISDIR << "je to složka";
        QTest::newRow("EEXIST") << EEXIST << "už existuje";
        QTest::newRow("ENOTEMPTY") << ENOTEMPTY << "není prázdná";
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "příliš dlouhá";
        QTest::newRow("ELOOP") << ELOOP << "odkazů";
        QTest::newRow("EFBIG") << EFBIG << "větší, než systém dovoluje";
        QTest::newRow("EIO") << EIO << "chybu při čtení nebo zápisu";
        QTest::newRow("EMFILE") << EMFILE << "příliš mnoho souborů";
        QTest::newRow("ENFILE") << ENFILE << "příliš mnoho souborů";
        QTest::newRow("ETXTBSY") << ETXTBSY << "spuštěný program";
        QTest::newRow("EXDEV") << EXDEV << "jiný disk";
        QTest::newRow("EBUSY") << EBUSY << "právě používá";
        QTest::newRow("ENOMEM") << ENOMEM << "paměti";
        QTest::newRow("ESTALE") << ESTALE << "síťovém disku";
        // No wording of its own: a general one, with the number for a technician.
        QTest::newRow("ECHRNG") << ECHRNG << "neočekávaná chyba systému (č. " + QString::number(ECHRNG) + ")";
        QTest::newRow("not an errno value") << 100000 << "neočekávaná chyba systému (č. 100000)";
    }
    void systemErrors()
    {
        QFETCH(int, error);
        QFETCH(QString, words);
        // As on a lab PC without a Czech C locale.
        std::setlocale(LC_MESSAGES, "C");
        const QString reason = mapovnik::base::systemErrorReason(error);
        QVERIFY2(reason.contains(words), qPrintable(reason));
        QVERIFY2(hasCzechLetter(reason), qPrintable(reason));
        QVERIFY2(reason != englishText(error) && !reason.contains(englishText(error), Qt::CaseInsensitive),
                 qPrintable(reason));
        // A part after a colon: small first letter, no full stop.
        QVERIFY2(reason[0].isLower() && !reason.endsWith(u'.'), qPrintable(reason));
        const QString sentence = mapovnik::base::systemErrorSentence(error);
        QCOMPARE(sentence, reason[0].toUpper() + reason.mid(1) + u'.');
        // A Qt file object's failure with its errno says the same.
        QCOMPARE(mapovnik::base::fileErrorReason(QFileDevice::WriteError, error), reason);
    }

    // A Qt file object's failure without an errno value says in Czech what
    // kind of work failed.
    void fileErrorsWithoutErrno()
    {
        const QList<QFileDevice::FileError> errors{
            QFileDevice::NoError, QFileDevice::ReadError, QFileDevice::WriteError, QFileDevice::FatalError,
            QFileDevice::ResourceError, QFileDevice::OpenError, QFileDevice::AbortError,
            QFileDevice::TimeOutError, QFileDevice::UnspecifiedError, QFileDevice::RemoveError,
            QFileDevice::RenameError, QFileDevice::PositionError, QFileDevice::ResizeError,
            QFileDevice::PermissionsError, QFileDevice::CopyError};
        QSet<QString> seen;
        for (const QFileDevice::FileError error : errors) {
            const QString reason = mapovnik::base::fileErrorReason(error);
            QVERIFY2(hasCzechLetter(reason) && reason[0].isLower() && !reason.endsWith(u'.'), qPrintable(reason));
            seen.insert(reason);
        }
        QVERIFY(mapovnik::base::fileErrorReason(QFileDevice::ReadError)
                != mapovnik::base::fileErrorReason(QFileDevice::WriteError));
        QVERIFY2(seen.size() >= 10, "most kinds of failure have words of their own");
    }

    // Real files a user meets: a file the user may not read, a file in the
    // way of a folder, a read-only disk. Each message names the file and
    // says why in Czech, never in the C library's English.
    void realFileErrors()
    {
        std::setlocale(LC_MESSAGES, "C");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);

        const QString secret = dir.filePath("tajne.csv");
        // Nobody may read it (the user "nobody" included, which root acts as).
        mapovnik::base::writeFileSafely(secret, "a;b\r\n", 0000);
        {
            NotRoot nobody;
            try {
                mapovnik::base::readContentFile(secret, 1024);
                QFAIL("a file of another user was read");
            } catch (const mapovnik::base::Error &error) {
                QCOMPARE(error.message(), QString("Soubor „%1“ nelze přečíst: k souboru nebo ke složce nemáte přístup.")
                                              .arg(QDir::toNativeSeparators(secret)));
            }
        }

        const QString inTheWay = dir.filePath("soubor");
        mapovnik::base::writeFileSafely(inTheWay, "x");
        try {
            mapovnik::base::createFolders(inTheWay + "/obj");
            QFAIL("a folder was made inside a file");
        } catch (const mapovnik::base::Error &error) {
            QCOMPARE(error.message(), QString("Složku „%1/obj“ nejde vytvořit: část cesty k souboru není složka.")
                                          .arg(QDir::toNativeSeparators(inTheWay)));
        }
        mapovnik::base::createFolders(dir.filePath("a/b/c"));
        QVERIFY(QFileInfo(dir.filePath("a/b/c")).isDir());
        mapovnik::base::createFolders(dir.filePath("a/b/c"));

        fulldisk::SmallDisk disk(dir.filePath("a"), 64 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable("no tmpfs here: " + disk.why()));
        QVERIFY(disk.setReadOnly(true));
        const QString save = dir.filePath("a/data.csv");
        try {
            mapovnik::base::writeFileSafely(save, "a;b\r\n");
            QFAIL("a file was saved on a read-only disk");
        } catch (const mapovnik::base::Error &error) {
            QCOMPARE(error.message(), QString("Soubor „%1“ nelze uložit: disk je jen pro čtení.")
                                          .arg(QDir::toNativeSeparators(save)));
        }
        try {
            mapovnik::base::createFolders(dir.filePath("a/obj"));
            QFAIL("a folder was made on a read-only disk");
        } catch (const mapovnik::base::Error &error) {
            QVERIFY2(error.message().endsWith("nejde vytvořit: disk je jen pro čtení."), qPrintable(error.message()));
        }
        QVERIFY(disk.setReadOnly(false));
        mapovnik::base::writeFileSafely(save, "a;b\r\n");
    }

    // Qt's own texts come from its Czech translation once installed.
    void qtSpeaksCzech()
    {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        QVERIFY(mapovnik::base::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Zrušit"));
    }
};

QTEST_GUILESS_MAIN(TestCzech)
#include "tst_czech.moc"
