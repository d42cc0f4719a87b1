#include "toolkit/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

QString executablefolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/');
}

QString besideprogram(const QString &folder, const QString &relative)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(relative));
}

QString datafile(const QString &programfolder, const QString &relative)
{
    const QString beside = besideprogram(programfolder, relative);
    if (QFileInfo::exists(beside))
        return beside;
    // bin/ and share/ side by side under one prefix, whatever the prefix is.
    const QString installed =
        QDir::toNativeSeparators(QDir::cleanPath(QDir(programfolder).filePath(u"../share/qorvel3d/"_s + relative)));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString helptarget(const QString &programfolder)
{
#ifdef Q_OS_WIN
    const QString demonstration = besideprogram(programfolder, u"软件演示.exe"_s);
    if (QFileInfo(demonstration).isFile())
        return demonstration;
#endif
    const QString guide = datafile(programfolder, u"软件演示.html"_s);
    return QFileInfo(guide).isFile() ? guide : QString();
}

QString ownfolderin(const QString &documentsfolder)
{
    return QDir::toNativeSeparators(QDir(documentsfolder).filePath(QStringLiteral("Qorvel3D")));
}

QString ownfolder()
{
    const QString folder = ownfolderin(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QDir().mkpath(folder);
    return folder;
}

bool canwriteinto(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows keeps the right to write in access lists, which QFileInfo does not
    // read: a portable folder unzipped under Program Files looks writable.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("XXXXXX.tmp")));
    return probe.open();
#else
    return QFileInfo(folder).isDir() && QFileInfo(folder).isWritable();
#endif
}
