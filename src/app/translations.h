#pragma once

class QCoreApplication;
class QLocale;

// The user's language for every text: Qt's own (standard buttons, the file
// and colour choosers) from Qt's translations folder, then the program's,
// built in as :/translations/vantora_<language>.qm. English needs neither.
namespace Translations
{

// Installs the translators that exist for `locale` on `app`; returns how
// many it installed.
int install(QCoreApplication& app, const QLocale& locale);

} // namespace Translations
