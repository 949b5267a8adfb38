// The settings as a technician and a user set them: real files in
// configuration folders named by XDG_CONFIG_DIRS and a home folder of the
// test's own; on Windows (under Wine) the real registry keys.
#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using mapovnik::base::Settings;
namespace keys = mapovnik::base::keys;

namespace {

// INI text for the settings file, "" for no file.
using Ini = QByteArray;

// WriteOnly alone truncates, so an older file is replaced whole. The file is closed, and so
// flushed, when the function ends. A failed check marks the test as failed but returns from this
// function alone, not from its caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Each case calls setUp() with up to three INI texts, two for the machine and one for the user,
// and then asks Settings what counts. The cases do not depend on each other, since setUp() clears
// away what the one before has left.
class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // The user's home, one for the whole test as for a program: Qt finds
    // the user's folder once.
    QTemporaryDir m_home;
    // The machine's folders, new for each case.
    std::unique_ptr<QTemporaryDir> m_root;

    // Valid only after setUp(), which creates the folder behind m_root.
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    // Follows from initTestCase(): HOME points to m_home and XDG_CONFIG_HOME is unset, which
    // leaves the default .config under the home folder.
    QString userFile() const { return m_home.filePath(QStringLiteral(".config/Mapovnik/Mapovnik.conf")); }

    // Puts the three places into exactly the given state; an empty text means that the place holds
    // nothing.
    void setUp(const Ini &firstMachine, const Ini &secondMachine, const Ini &user)
    {
        // The assignment deletes the previous case's folder, and its machine files with it.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
#ifdef Q_OS_WIN
        // Under Wine the test may write the machine's keys; the second
        // machine-wide place is the installer's key, the first the policy.
        const auto fill = [](const QString &key, const Ini &ini) {
            QSettings registry(key, QSettings::NativeFormat);
            // The registry outlives a case, so the key is emptied first. An empty text then stops
            // below with the key left bare.
            registry.clear();
            const QString file = QDir::temp().filePath(QStringLiteral("mapovnik-settings-test.ini"));
            QFile::remove(file);
            if (ini.isEmpty())
                return;
            writeFile(file, ini);
            // Lets Qt parse the INI text and copies key by key, so the same test data serves both
            // systems.
            QSettings source(file, QSettings::IniFormat);
            for (const QString &name : source.allKeys())
                registry.setValue(name, source.value(name));
        };
        fill(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Policies\\Mapovnik"), firstMachine);
        fill(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Mapovnik"), secondMachine);
        fill(QStringLiteral("HKEY_CURRENT_USER\\Software\\Mapovnik"), user);
#else
        // The order in the list is the priority: "first" goes before "second". Set again for each
        // case, because the folder under m_root is new.
        qputenv("XDG_CONFIG_DIRS",
                QFile::encodeName(path(QStringLiteral("etc/first")) + u':' + path(QStringLiteral("etc/second"))));
        if (!firstMachine.isEmpty())
            writeFile(path(QStringLiteral("etc/first/Mapovnik/Mapovnik.conf")), firstMachine);
        if (!secondMachine.isEmpty())
            writeFile(path(QStringLiteral("etc/second/Mapovnik/Mapovnik.conf")), secondMachine);
        // The home folder is shared by all the cases, so a user's file from an earlier one has to
        // go explicitly.
        QFile::remove(userFile());
        if (!user.isEmpty())
            writeFile(userFile(), user);
#endif
    }

private Q_SLOTS:
    // Qt Test runs this before any case, which is early enough for Qt to take the user's folder
    // from m_home. An inherited XDG_CONFIG_HOME would win over HOME and lead to the real settings
    // of whoever runs the test.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The first three columns are what setUp() writes, the last two what Settings has to answer
    // for the results folder.
    void whichValueCounts_data()
    {
        QTest::addColumn<Ini>("firstMachine");
        QTest::addColumn<Ini>("secondMachine");
        QTest::addColumn<Ini>("user");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("machineWide");

        const Ini school = "[results]\nfolder=/srv/skola\n";
        const Ini lab = "[results]\nfolder=/srv/ucebna\n";
        const Ini own = "[results]\nfolder=/home/ucitel/vysledky\n";
        QTest::newRow("nothing set") << Ini() << Ini() << Ini() << QString() << false;
        QTest::newRow("the user's alone") << Ini() << Ini() << own << "/home/ucitel/vysledky" << false;
        QTest::newRow("the machine's over the user's") << school << Ini() << own << "/srv/skola" << true;
        QTest::newRow("the first machine-wide place wins") << school << lab << own << "/srv/skola" << true;
        // The search goes key by key, not file by file: the first file exists but sets just
        // classList, so the folder comes from the second.
        QTest::newRow("the second when the first lacks the key")
            << Ini("[results]\nclassList=/srv/trida.txt\n") << lab << own << "/srv/ucebna" << true;
        // An empty value counts as not set, for isMachineWide() too, which has to return false
        // here.
        QTest::newRow("an empty machine value leaves the user's")
            << Ini("[results]\nfolder=\n") << Ini() << own << "/home/ucitel/vysledky" << false;
    }

    void whichValueCounts()
    {
        QFETCH(Ini, firstMachine);
        QFETCH(Ini, secondMachine);
        QFETCH(Ini, user);
        QFETCH(QString, folder);
        QFETCH(bool, machineWide);
        setUp(firstMachine, secondMachine, user);

        QCOMPARE(Settings::value(keys::ResultsFolder).toString(), folder);
        QCOMPARE(Settings::isMachineWide(keys::ResultsFolder), machineWide);
        // No row sets the decks folder, so the default passed in has to come back whatever else
        // the files hold.
        QCOMPARE(Settings::value(keys::DecksFolder, QStringLiteral("výchozí")).toString(), QStringLiteral("výchozí"));
    }

    void userValueIsStoredUnlessTheMachineSetsIt()
    {
        setUp("[sound]\nmusic=false\n", Ini(), Ini());

        // The machine's file sets the music to false, so the store is refused. The default of true
        // in the next line differs from the expected value, so a lookup that missed the file would
        // fail the check.
        QVERIFY(!Settings::setUserValue(keys::Music, true));
        QCOMPARE(Settings::value(keys::Music, true).toBool(), false);

        QVERIFY(Settings::setUserValue(keys::Speech, true));
        // Again the default is the opposite of what is expected, so true can only come from the
        // stored value.
        QCOMPARE(Settings::value(keys::Speech, false).toBool(), true);
        QVERIFY(!Settings::isMachineWide(keys::Speech));
#ifndef Q_OS_WIN
        // Where a user finds it, as a text file.
        QFile file(userFile());
        // Read directly from the disk, so the value has to be written out by the time
        // setUserValue() returns.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // On failure the content of the file is printed as the message.
        QVERIFY2(text.contains("[speech]") && text.contains("enabled=true"), text.constData());
        // The machine's file is left alone.
        QVERIFY(!QFile::exists(path(QStringLiteral("etc/second/Mapovnik/Mapovnik.conf"))));
#endif
    }

    void czechFolderNames()
    {
        // The bytes are UTF-8: c3 bd is "ý", c5 99 is "ř" and c3 ad is "í". The literal is split
        // after \xad because "d" and "a" are hex digits and would otherwise be read as part of the
        // escape.
        setUp(Ini("[results]\nfolder=/srv/v\xc3\xbdsledky 3.A\nclassList=/srv/t\xc5\x99\xc3\xad" "da.txt\n"), Ini(),
              Ini());
        QCOMPARE(Settings::value(keys::ResultsFolder).toString(), QStringLiteral("/srv/výsledky 3.A"));
        QCOMPARE(Settings::value(keys::ClassList).toString(), QStringLiteral("/srv/třída.txt"));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
