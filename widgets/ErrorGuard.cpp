#include "widgets/ErrorGuard.h"

#include "base/Error.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

namespace mapovnik {

void showErrorBox(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf16(ApplicationTitle), message,
                    QMessageBox::Ok, parent);
    // A message quotes names from a deck (files, members, captions): shown
    // as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool runHandler(QWidget *screen, const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const base::Error &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    // The box is shown outside the catch block so that its nested event loop
    // does not run with an exception in flight. It belongs to the nearest
    // visible screen (a screen being created is not shown yet), so that it
    // stays in front of it under a window manager.
    QWidget *owner = screen;
    while (owner && !owner->isVisible())
        owner = owner->parentWidget();
    showErrorBox(owner ? owner->window() : nullptr, message);
    return false;
}

} // namespace mapovnik
