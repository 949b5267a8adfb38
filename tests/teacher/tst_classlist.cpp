// The class list as teachers keep it: plain text in its forms, a CSV table
// and a workbook (made by the program's own export), and the pupil a typed
// or chosen name stands for.
#include "base/Error.h"
#include "results/ClassList.h"
#include "teacher/Export.h"

#include <QTest>

using namespace mapovnik;

Q_DECLARE_METATYPE(QList<mapovnik::Pupil>)

class ClassListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Pupil>>("pupils");
        const QList<Pupil> two{{"3.A", "Jan Novák"}, {"3.B", "Eva Malá"}};
        QTest::newRow("tabs, with a heading") << "trida.txt" << QByteArray("třída\tjméno\n3.A\tJan Novák\n3.B\tEva Malá\n")
                                              << two;
        QTest::newRow("semicolons, CR LF, blank lines, spaces")
            << "trida.txt" << QByteArray("3.A; Jan  Novák \r\n\r\n3.B;Eva Malá\r\n") << two;
        QTest::newRow("names alone") << "jmena.txt" << QByteArray("Jan Novák\nEva Malá")
                                     << QList<Pupil>{{"", "Jan Novák"}, {"", "Eva Malá"}};
        QTest::newRow("CSV with commas") << "trida.csv" << QByteArray("Třída,Jméno\n3.A,Jan Novák\n3.B,\"Eva Malá\"\n")
                                         << two;
        const teacher::Sheet sheet{"Třída", {"třída", "jméno žáka"}, {{QString("3.A"), QString("Jan Novák")},
                                                                    {QString("3.B"), QString("Eva Malá")}}};
        QTest::newRow("Excel") << "trida.xlsx" << teacher::xlsxBytes({sheet}) << two;
        QTest::newRow("LibreOffice") << "trida.ods" << teacher::odsBytes({sheet}) << two;
    }

    void forms()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Pupil>, pupils);
        QCOMPARE(ClassList::parse(bytes, file).pupils(), pupils);
    }

    void notUtf8()
    {
        QVERIFY_THROWS_EXCEPTION(base::Error, ClassList::parse("3.A;Jan Nov\xe1k\n", "trida.txt"));
    }

    void choicesAndPupils()
    {
        const ClassList list({{"3.A", "Jan Novák"}, {"3.B", "Jan Novák"}, {"3.B", "Eva Malá"}});
        QCOMPARE(list.choices(), (QStringList{"Jan Novák (3.A)", "Jan Novák (3.B)", "Eva Malá"}));
        QCOMPARE(list.pupilOf("Jan Novák (3.B)"), (Pupil{"3.B", "Jan Novák"}));
        // A name two classes share, typed alone, gets no class.
        QCOMPARE(list.pupilOf("Jan Novák"), (Pupil{"", "Jan Novák"}));
        // One only one class has, as typed (case and spaces aside).
        QCOMPARE(list.pupilOf("eva  malá"), (Pupil{"3.B", "eva  malá"}));
        QCOMPARE(list.pupilOf("Karel"), (Pupil{"", "Karel"}));
    }
};

QTEST_GUILESS_MAIN(ClassListTest)
#include "tst_classlist.moc"
