// windows-1250 at the edge: a strict encode that names what it cannot hold,
// and the two questions the checker asks of a file's bytes.

#include "base/Error.h"
#include "formats/Codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace mapovnik;

class TestCodepage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesCzechTexts();
    void namesEveryCharacterItCannotHold_data();
    void namesEveryCharacterItCannotHold();
    void tellsUtf8FromWindows1250_data();
    void tellsUtf8FromWindows1250();
    void findsBytesWithoutACharacter_data();
    void findsBytesWithoutACharacter();
    void agreesWithTheSystemsConverter();
};

void TestCodepage::encodesCzechTexts()
{
    // Czech letters, the dash and the euro sign are one byte each and decode back the same.
    const QString text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy – €");
    const QByteArray bytes = formats::codepage::encode(text);
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(bytes.left(2), QByteArray("\x8e" "l"));
    QCOMPARE(formats::codepage::decode(bytes), text);
    QVERIFY(formats::codepage::unencodable(text).isEmpty());
}

void TestCodepage::namesEveryCharacterItCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<char32_t>>("missing");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("Spanish letter") << QStringLiteral("Coruña") << QList<char32_t>{0xF1} << QStringList{"Znak „ñ“ nelze"};
    QTest::newRow("each once, in order") << QStringLiteral("☃ñ☃ñ") << QList<char32_t>{0x2603, 0xF1}
                                         << QStringList{"Znaky „☃“, „ñ“ nelze"};
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600b") << QList<char32_t>{0x1F600} << QStringList{"„\U0001F600“"};
    QTest::newRow("unprintable shown by number") << QStringLiteral("a\u200Bb") << QList<char32_t>{0x200B}
                                                 << QStringList{"Znak neviditelný"};
}

void TestCodepage::namesEveryCharacterItCannotHold()
{
    // The strict encode refuses text windows-1250 cannot hold, naming each character once.
    QFETCH(QString, text);
    QFETCH(QList<char32_t>, missing);
    QFETCH(QStringList, named);
    QCOMPARE(formats::codepage::unencodable(text), missing);
    try {
        formats::codepage::encode(text);
        QFAIL("encoded");
    } catch (const base::Error &error) {
        for (const QString &piece : named)
            QVERIFY2(error.message().contains(piece), qPrintable(error.message()));
        // In a teacher's words, not the name of the encoding.
        QVERIFY2(error.message().contains(QStringLiteral("hra")) && !error.message().contains(QStringLiteral("windows")),
                 qPrintable(error.message()));
    }
    // For a web page the same characters become references instead.
    QVERIFY(formats::codepage::encodeForHtml(text).contains(QByteArray("&#" + QByteArray::number(quint32(missing[0])) + ";")));
}

void TestCodepage::tellsUtf8FromWindows1250_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("Czech in UTF-8") << QStringLiteral("Žluťoučký kůň").toUtf8() << true;
    QTest::newRow("Czech in windows-1250") << formats::codepage::encode(u"Žluťoučký kůň") << false;
    QTest::newRow("plain ASCII") << QByteArray("Praha;Prague") << false;
    QTest::newRow("cut in the middle of a letter") << QByteArray("Ko\xc5") << false;
    QTest::newRow("four-byte sequence") << QByteArray("\xf0\x9f\x98\x80") << true;
    QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCodepage::tellsUtf8FromWindows1250()
{
    // Valid UTF-8 with at least one non-ASCII letter is a text saved as UTF-8.
    QFETCH(QByteArray, bytes);
    QTEST(formats::codepage::looksLikeUtf8(bytes), "utf8");
}

void TestCodepage::findsBytesWithoutACharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");
    QTest::newRow("letters and signs") << QByteArray("\x80\x82\x8a\x9a\xa0\xff" "abc\t") << -1;
    for (const char byte : {'\x81', '\x83', '\x88', '\x90', '\x98'})
        QTest::addRow("undefined 0x%02x", uchar(byte)) << QByteArray("ab") + byte + "cd" << 2;
    QTest::newRow("first of two") << QByteArray("\x8a\x98x\x81") << 1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestCodepage::findsBytesWithoutACharacter()
{
    // The five bytes windows-1250 leaves undefined are found; every other byte is a character.
    QFETCH(QByteArray, bytes);
    QTEST(int(formats::codepage::firstUndefinedByte(bytes)), "offset");
}

void TestCodepage::agreesWithTheSystemsConverter()
{
    // The program's own table against the system's converter (ICU), where
    // there is one: every byte decodes to the same character, and every
    // character of the Basic Multilingual Plane is held, as the same byte,
    // exactly when the system's converter takes it there and back.
    QStringDecoder systemDecoder("windows-1250", QStringConverter::Flag::Stateless);
    QStringEncoder systemEncoder("windows-1250", QStringConverter::Flag::Stateless);
    if (!systemDecoder.isValid() || !systemEncoder.isValid())
        QSKIP("this Qt has no windows-1250 converter of its own to compare with");

    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString system = systemDecoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(formats::codepage::decode(QByteArrayView(&byte, 1)), system);
    }
    int held = 0;
    for (char32_t c = 0; c <= 0xffff; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString character = QString(QChar(char16_t(c)));
        const QByteArray systemBytes = systemEncoder.encode(character);
        const bool systemHolds = QString(systemDecoder.decode(systemBytes)) == character;
        QCOMPARE(formats::codepage::unencodable(character).isEmpty(), systemHolds);
        if (systemHolds) {
            QCOMPARE(formats::codepage::encode(character), systemBytes);
            ++held;
        }
    }
    QCOMPARE(held, 256);
    // A lone surrogate and a character beyond the plane are never held.
    QCOMPARE(formats::codepage::unencodable(QString(QChar(0xd800))).size(), 1);
    QCOMPARE(formats::codepage::unencodable(QStringLiteral("😀")), QList<char32_t>{0x1f600});
}

QTEST_GUILESS_MAIN(TestCodepage)
#include "tst_codepage.moc"
