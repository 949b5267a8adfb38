#include "editor/Problems.h"

#include "content/ContentFiles.h"
#include "editor/DeckDocument.h"
#include "editor/Preview.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace mapovnik::editor {

namespace {

QString slotName(int slot)
{
    return slot == 0 ? QStringLiteral("velký obrázek")
                     : slot == 1 ? QStringLiteral("správná dvojice") : QStringLiteral("špatný kandidát %1").arg(slot - 1);
}

} // namespace

QList<QuartetProblem> quartetProblems(const DeckDocument &document, int k)
{
    QList<QuartetProblem> problems;
    const TKvar &q = document.quartet(k);
    if (q == TKvar{}) {
        problems.append({k, -1, QStringLiteral("prázdné kvarteto")});
        return problems;
    }
    for (int slot = 0; slot < 5; ++slot) {
        const QString &name = q.Pictures[slot];
        if (name.isEmpty()) {
            problems.append({k, slot, slotName(slot) + QStringLiteral(": chybí obrázek")});
        } else if (!document.fitOf(k, slot)) {
            // A picture that came with the folder: there, readable, of its size.
            if (!content::isSafePictureName(name)) {
                problems.append({k, slot, slotName(slot) + QStringLiteral(": neplatný název obrázku „%1“").arg(name)});
            } else {
                const auto disk = document.diskPicture(name);
                const QSize size = disk.size;
                if (!disk.exists)
                    problems.append({k, slot, slotName(slot) + QStringLiteral(": soubor obj/%1.jpg chybí").arg(name)});
                else if (disk.format != "jpeg")
                    problems.append({k, slot, slotName(slot) + QStringLiteral(": obj/%1.jpg není obrázek JPEG").arg(name)});
                else if (size != slotSize(slot))
                    problems.append({k, slot, slotName(slot) + QStringLiteral(": obj/%1.jpg má %2 × %3 px, má mít %4 × %5 px")
                                                                   .arg(name)
                                                                   .arg(size.width())
                                                                   .arg(size.height())
                                                                   .arg(slotSize(slot).width())
                                                                   .arg(slotSize(slot).height())});
            }
        }
        const QString &caption = q.Captions[slot];
        if (caption.trimmed().isEmpty())
            problems.append({k, slot, slotName(slot) + QStringLiteral(": chybí popisek")});
        else if (const int over = captionOverflow(slot, caption); over > 0)
            problems.append({k, slot, slotName(slot) + QStringLiteral(": popisek „%1“ je o %2 px širší než místo ve hře")
                                                           .arg(caption)
                                                           .arg(over)});
    }
    for (int slot = 2; slot < 5; ++slot)
        if (!q.Pictures[slot].isEmpty() && q.Pictures[slot] == q.Pictures[1])
            problems.append({k, slot, slotName(slot) + QStringLiteral(": je týž obrázek jako správná dvojice")});
    return problems;
}

} // namespace mapovnik::editor
