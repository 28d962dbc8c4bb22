#pragma once

#include <QString>

namespace Catalogue
{

// The folder to list, from the raw text the folder tree handed over:
// blanks trimmed at both ends (NULs stay), then one trailing NUL dropped.
// Nothing left after trimming means the application folder. A text that
// starts with its NUL (a tree entry with no path) gives the empty text.
QString currentFolderFor(const QString& browsePath, const QString& appFolder);

} // namespace Catalogue
