/*
 * Loads Qt's Czech catalogue and hands it to the application object, which must exist before the
 * call.
 */
#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mapovnik::base {

bool installQtTranslations()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // installTranslator() takes no ownership; the application as parent keeps the translator alive
    // and frees it.
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace mapovnik::base
