// What a Czech reader sees of counts and of Qt's own texts: the plural form
// after a number, and Qt's dialogs and errors in Czech.

#include "content/Plural.h"
#include "content/Translations.h"

#include <QCoreApplication>
#include <QTest>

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
        QCOMPARE(mapovnik::quartetCount(n), text);
    }

    // Qt's own texts come from its Czech translation once installed.
    void qtSpeaksCzech()
    {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        QVERIFY(mapovnik::content::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Zrušit"));
    }
};

QTEST_GUILESS_MAIN(TestCzech)
#include "tst_czech.moc"
