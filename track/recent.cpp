#include "track/recent.h"

#include <QDir>
#include <QFileInfo>

namespace track {
namespace {

QString samefile(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList recentafter(const QStringList &recent, const QString &path)
{
    const QString first = samefile(path);
    QStringList list{first};
    for (const QString &p : recent) {
        // One file has one name on Windows whatever the case of its letters.
#ifdef Q_OS_WIN
        const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
        const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
        if (list.size() < recentcount && !p.isEmpty() && samefile(p).compare(first, cs) != 0)
            list.append(samefile(p));
    }
    return list;
}

} // namespace track
