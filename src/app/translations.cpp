/*
 * Installs Qt's own translations, then the program's built-in ones, for a locale, and counts only
 * those that both load and install.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations
{

int install(QCoreApplication& app, const QLocale& locale)
{
    int installed = 0;
    const auto add = [&](const QString& name, const QString& folder) {
        auto* translator = new QTranslator(&app);
        // A translator that fails to load or install is deleted at once rather than left as a
        // child of the app.
        if (translator->load(locale, name, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator))
            ++installed;
        else
            delete translator;
    };
    add(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    add(QStringLiteral("vantora"), QStringLiteral(":/translations"));
    return installed;
}

} // namespace Translations
