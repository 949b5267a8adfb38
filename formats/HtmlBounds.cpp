/*
 * Estimates how much layout work a page would cause and returns the reason when it is too much.
 * htmlLayoutProblem() makes one pass over the raw text and builds no element tree: it keeps a
 * running sum of work, the length of the current word, a count of open elements and a stack of
 * open tables. The stack's size is the shift applied to each cost, so one more table around
 * something doubles it. The helpers sort element names into the kinds the pass treats differently
 * and read a cell's span. The first bound found crossed ends the pass.
 */
#include "formats/HtmlBounds.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace mapovnik::formats {

namespace {

constexpr qint64 CharacterWork = 1;
constexpr qint64 ElementWork = 10;
constexpr qint64 CellWork = 100;
// Each place of a table's grid (rows times columns), filled or not.
constexpr qint64 GridWork = 30;

// A table being read: its rows, and the columns of its row being read and of
// its widest row.
struct Table
{
    qint64 rows = 0;
    int columns = 0;
    int widest = 0;
};

// Elements that hold nothing, so nothing nests in them.
bool isEmptyElement(QStringView name)
{
    static const QSet<QString> empty{
        QStringLiteral("br"),   QStringLiteral("hr"),    QStringLiteral("img"),   QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("area"),  QStringLiteral("base"),
        QStringLiteral("col"),  QStringLiteral("param"), QStringLiteral("wbr"),   QStringLiteral("basefont"),
        QStringLiteral("embed"), QStringLiteral("source"), QStringLiteral("track"),
    };
    return empty.contains(name.toString());
}

// Elements whose end tag pages often leave out: the next one of their kind
// (or the end of what holds them) ends them, so they do not nest by being
// left open.
bool mayStayOpen(QStringView name)
{
    static const QSet<QString> open{
        QStringLiteral("p"),     QStringLiteral("li"),    QStringLiteral("dt"),    QStringLiteral("dd"),
        QStringLiteral("tr"),    QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("option"),
        QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot"), QStringLiteral("colgroup"),
    };
    return open.contains(name.toString());
}

// Elements that begin a new line: a word does not go on across them.
bool breaksLine(QStringView name)
{
    static const QSet<QString> blocks{
        QStringLiteral("p"),     QStringLiteral("br"),  QStringLiteral("div"), QStringLiteral("li"),
        QStringLiteral("td"),    QStringLiteral("th"),  QStringLiteral("tr"),  QStringLiteral("table"),
        QStringLiteral("h1"),    QStringLiteral("h2"),  QStringLiteral("h3"),  QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),  QStringLiteral("pre"), QStringLiteral("hr"),
        QStringLiteral("ul"),    QStringLiteral("ol"),  QStringLiteral("dl"),  QStringLiteral("dt"),
        QStringLiteral("dd"),    QStringLiteral("blockquote"), QStringLiteral("center"), QStringLiteral("body"),
        QStringLiteral("title"),
    };
    return blocks.contains(name.toString());
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u':' || c == u'-' || c == u'_';
}

// The value of attribute `name` in the tag text `tag` (after the element's
// name, before ">"), as a whole number of at most 7 digits; 1 without one.
int spanOf(QStringView tag, QStringView name)
{
    qsizetype at = 0;
    // Goes on past hits that are not the attribute itself: in data-colspan="9" colspan="3" the
    // first hit follows "-", a name character, so the result is 3.
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
        const bool starts = at == 0 || !isNameCharacter(tag[at - 1]);
        at += name.size();
        if (!starts)
            continue;
        qsizetype i = at;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && (tag[i].isSpace() || tag[i] == u'"' || tag[i] == u'\''))
            ++i;
        int value = 0;
        int digits = 0;
        // Seven digits fit an int, and so does the caller's sum, whose columns are at most
        // MaxHtmlRowColumns before each addition. A value of 0 or one without digits gives 1.
        while (i < tag.size() && tag[i].isDigit() && digits < 7) {
            value = value * 10 + tag[i].digitValue();
            ++i;
            ++digits;
        }
        return std::max(value, 1);
    }
    return 1;
}

} // namespace

QString htmlLayoutProblem(QStringView html)
{
    const QString tooComplex = QStringLiteral("je na zobrazení příliš složitá");
    std::vector<Table> tables;
    int elementDepth = 0;
    int word = 0;
    qint64 work = 0;
    // A table's grid is known at its end.
    const auto endTable = [&] {
        const Table &table = tables.back();
        // The table is still on the stack, so it counts as a level itself: 10 rows by 5 columns in
        // an outermost table cost 10 * 5 * 30 * 2 = 3000. One wide row sets the width for the
        // whole grid: 300 rows, one of them with a colspan of 100, come to 1,800,000, which is
        // over the bound.
        work += (table.rows * table.widest * GridWork) << tables.size();
        tables.pop_back();
    };
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<' && html.sliced(i).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            // A comment costs nothing, and one that is not closed takes the rest of the page with
            // it.
            i = end < 0 ? n : end + 3;
            continue;
        }
        // A "<" followed by something else is text, as in "a < b", and is charged as a character.
        const bool tag = c == u'<' && i + 1 < n
                         && (html[i + 1].isLetter() || html[i + 1] == u'/' || html[i + 1] == u'!' || html[i + 1] == u'?');
        if (!tag) {
            work += CharacterWork << tables.size();
            // Inline tags leave this count running, so a word partly set in bold is still measured
            // as one word.
            word = c.isSpace() ? 0 : word + 1;
            if (word > MaxHtmlWordLength)
                return QStringLiteral("má slovo delší než %1 znaků").arg(MaxHtmlWordLength);
            if (work > MaxHtmlLayoutWork)
                return tooComplex;
            ++i;
            continue;
        }

        // A tag: its name, then up to its ">", quoted values skipped.
        qsizetype at = i + 1;
        const bool closing = html[at] == u'/';
        if (closing)
            ++at;
        const qsizetype nameStart = at;
        while (at < n && isNameCharacter(html[at]))
            ++at;
        const QString name = html.sliced(nameStart, at - nameStart).toString().toLower();
        const qsizetype attributes = at;
        QChar quote;
        // A ">" inside a quoted value does not end the tag. Without a closing ">" the loop stops
        // at n, i becomes n + 1 and the pass ends.
        while (at < n && (!quote.isNull() || html[at] != u'>')) {
            if (quote.isNull() && (html[at] == u'"' || html[at] == u'\''))
                quote = html[at];
            else if (html[at] == quote)
                quote = QChar();
            ++at;
        }
        const QStringView attributeText = html.sliced(attributes, std::min(at, n) - attributes);
        i = at + 1;
        if (name.isEmpty())
            continue; // <!DOCTYPE ...>, <?xml ...?>
        if (breaksLine(name))
            word = 0;

        const bool cell = name == u"td" || name == u"th";
        // End tags are charged as well, so an empty b element costs 20 outside tables. The stack
        // is read before this tag changes it: a table's start tag is priced at the level around
        // the table, its end tag at the level inside.
        work += (cell || name == u"table" ? CellWork : ElementWork) << tables.size();
        if (closing) {
            if (name == u"table" && !tables.empty())
                endTable();
            // Depth is a plain count, without matching names. Elements that may stay open are left
            // out at both their start and end tags, and stray end tags cannot take the count below
            // 0.
            if (!mayStayOpen(name) && !isEmptyElement(name))
                elementDepth = std::max(0, elementDepth - 1);
        } else {
            if (name == u"table") {
                // Refusing a fifth level also keeps the shifts small: a cost is multiplied by 16
                // at most.
                if (int(tables.size()) == MaxHtmlTableDepth)
                    return QStringLiteral("má tabulky vnořené do sebe ve více než %1 úrovních").arg(MaxHtmlTableDepth);
                tables.emplace_back();
            } else if (name == u"tr" && !tables.empty()) {
                ++tables.back().rows;
                tables.back().columns = 0;
            } else if (cell && !tables.empty()) {
                Table &table = tables.back();
                // A cell with no row tag before it still makes a row; otherwise the grid would be
                // priced as 0.
                table.rows = std::max<qint64>(table.rows, 1);
                table.columns += spanOf(attributeText, u"colspan");
                if (table.columns > MaxHtmlRowColumns)
                    return QStringLiteral("má v řádku tabulky víc než %1 sloupců").arg(MaxHtmlRowColumns);
                table.widest = std::max(table.widest, table.columns);
            }
            const bool selfClosed = attributeText.endsWith(u'/');
            // The increment stands last in the chain so that it runs only for elements that count
            // towards the depth.
            if (!mayStayOpen(name) && !isEmptyElement(name) && !selfClosed && ++elementDepth > MaxHtmlElementDepth)
                return QStringLiteral("má prvky vnořené do sebe ve více než %1 úrovních").arg(MaxHtmlElementDepth);
        }
        if (work > MaxHtmlLayoutWork)
            return tooComplex;
    }
    // Tables left open are priced here, innermost first, so each still has the tables around it on
    // the stack.
    while (!tables.empty())
        endTable();
    return work > MaxHtmlLayoutWork ? tooComplex : QString();
}

} // namespace mapovnik::formats
