/*
 * Reads and writes files by name inside the fixture's own temporary folder; a failed open, or a
 * write that stores fewer bytes than given, yields false or an empty array.
 */
#include "support/testsupport.h"

#include <QFile>

namespace testsupport
{

AppFolderFixture::AppFolderFixture() = default;

bool AppFolderFixture::write(const QString& name, const QByteArray& content) const
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray AppFolderFixture::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
