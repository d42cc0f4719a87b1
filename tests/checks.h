// Small helpers the tests share: the message a step fails with, a file's bytes.
#pragma once

#include "toolkit/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#endif

// The program's error that `step` raises, or an empty text when it raises none.
inline QString failuremessage(const std::function<void()> &step)
{
    try {
        step();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

// Root may write into any folder, read-only or not.
inline bool runsasroot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

inline QByteArray filebytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_LINUX
// A child process that may take at most `megabytes` of address space, and a file
// larger than that which costs no disk (sparse): reading it runs the child out of
// memory.
inline void limitaddressspace(QProcess &process, rlim_t megabytes)
{
    process.setChildProcessModifier([megabytes] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = megabytes << 20;
        setrlimit(RLIMIT_AS, &limit);
    });
}

inline bool makesparsefile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}
#endif

// Seeded random draws, three digits each.
inline QStringList randomdraws(quint32 seed, int count)
{
    QRandomGenerator random(seed);
    QStringList draws;
    for (int i = 0; i < count; ++i)
        draws.append(QString::number(random.bounded(1000)).rightJustified(3, u'0'));
    return draws;
}

// A file this program cannot write to: read-only, and for root, who writes to
// read-only files too, immutable where the file system allows it. False when
// neither holds; Treadonlyfile undoes it, so that the file can be removed.
class Treadonlyfile
{
public:
    explicit Treadonlyfile(const QString &path) : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
#ifdef Q_OS_LINUX
        if (QFileInfo(path).isWritable())
            m_immutable = setimmutable(true);
#endif
    }
    ~Treadonlyfile()
    {
#ifdef Q_OS_LINUX
        if (m_immutable)
            setimmutable(false);
#endif
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    Treadonlyfile(const Treadonlyfile &) = delete;
    Treadonlyfile &operator=(const Treadonlyfile &) = delete;
    bool holds() const { return !QFileInfo(m_path).isWritable(); }

private:
#ifdef Q_OS_LINUX
    bool setimmutable(bool on)
    {
        const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(descriptor);
        return done;
    }
    bool m_immutable = false;
#endif
    QString m_path;
};
