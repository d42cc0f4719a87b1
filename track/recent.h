// The ledgers opened lately, newest first, as the window's menu lists them.
#pragma once

#include <QString>
#include <QStringList>

namespace track {

constexpr int recentcount = 8;

// The list with `path` put first: once only, however it was written, and at
// most recentcount long.
QStringList recentafter(const QStringList &recent, const QString &path);

} // namespace track
