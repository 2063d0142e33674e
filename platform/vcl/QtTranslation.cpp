/*
 * Installs one translator, owned by the application object, for the whole process.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void QtTranslation::install()
{
    static bool tried = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (tried || !app)
        return;
    // Set only once an application exists, so a call made too early does not use up the single
    // attempt.
    tried = true;
    auto *translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return;
    delete translator;
}
