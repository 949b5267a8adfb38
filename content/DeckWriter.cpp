/*
 * Turns quartets into the bytes of a deck file and saves them. Each field is checked before its
 * line is added, since the format has no quoting: a separator or line end inside a field would
 * shift the columns. One bad field stops the whole deck with an error.
 */
#include "content/Deck.h"

#include "base/Error.h"
#include "base/FileWrite.h"
#include "formats/Codepage.h"

#include <QStringList>

namespace mapovnik {

QString deckLine(const Quartet &quartet)
{
    QStringList fields;
    // Picture and caption alternate, the same column order that deckFileBytes() counts by.
    for (std::size_t c = 0; c < quartet.Pictures.size(); ++c)
        fields << quartet.Pictures[c] << quartet.Captions[c];
    return fields.join(QLatin1Char(';'));
}

// Returns the end of a sentence, without subject or full stop, for the caller to put after the
// quoted text; empty when the field is fine.
QString deckFieldProblem(const QString &text)
{
    if (text.contains(QLatin1Char(';')))
        return QStringLiteral("obsahuje „;“, který v souboru kvartet odděluje sloupce");
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("obsahuje konec řádku");
    if (text.contains(u'\x1a'))
        return QStringLiteral("obsahuje znak Ctrl+Z, který ukončuje soubor");
    return {};
}

QByteArray deckFileBytes(std::span<const Quartet> quartets)
{
    QString text;
    for (std::size_t k = 0; k < quartets.size(); ++k) {
        const Quartet &quartet = quartets[k];
        for (int column = 1; column <= 10; ++column) {
            // Columns count from 1 for the message: 3 and 4 both give c = 1, the odd one its
            // picture, the even one its caption.
            const std::size_t c = std::size_t(column - 1) / 2;
            const QString &field = column % 2 == 1 ? quartet.Pictures[c] : quartet.Captions[c];
            QString why = deckFieldProblem(field);
            if (why.isEmpty()) {
                QStringList missing;
                for (char32_t character : formats::codepage::unencodable(field))
                    missing << formats::codepage::describeCharacter(character);
                if (!missing.isEmpty())
                    why = (missing.size() == 1 ? QStringLiteral("obsahuje znak %1, který hra neumí zobrazit")
                                               : QStringLiteral("obsahuje znaky %1, které hra neumí zobrazit"))
                              .arg(missing.join(QStringLiteral(", ")));
            }
            // field and why go in through one arg() call, so that a "%4" typed in the field is not
            // taken for a placeholder.
            if (!why.isEmpty())
                throw base::Error(QStringLiteral("Kvarteto %1, sloupec %2: text \u201E%3\u201C %4.")
                                .arg(k + 1).arg(column).arg(field, why));
        }
        text += deckLine(quartet) + QStringLiteral("\r\n");
    }
    return formats::codepage::encode(text);
}

void saveDeck(const QString &path, std::span<const Quartet> quartets)
{
    // The bytes are complete before writing starts, so a bad field throws with the file at path
    // untouched.
    base::writeFileSafely(path, deckFileBytes(quartets));
}

} // namespace mapovnik
