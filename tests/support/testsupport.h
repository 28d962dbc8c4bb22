#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport
{

// A fresh folder that plays the part of the application folder; its path
// ends in "/" as the application folder does.
class AppFolderFixture
{
public:
    AppFolderFixture();
    QString path() const { return m_dir.path() + u'/'; }
    QString file(const QString& name) const { return path() + name; }
    bool write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
