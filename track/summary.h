// What a ledger says, in the words the window shows and the command line
// prints: the next bet or why there is none, the risk, the money, the history
// as a table, CSV and JSON.
#pragma once

#include "track/ledger.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace track {

// The numbers a plan bets on, "047" …, in the order of the main window's grid.
QStringList betnumbers(const planrules::plan &p);

// What a draw entry did: "未中", "中出，奖金4,160元", "未中，爆仓", "未投注", "计划开始".
QString stepwords(const line &l);
// The one line the command line prints for a draw once it is on disk.
QString drawline(const Tbook &book, const line &l);
// "下一期：第4期/共11期 …" or "本期不建议投注：…".
QString nextline(const Tbook &book);

// The status, line by line: settings, money, the next bet or why none, the risk.
QStringList statuslines(const Tbook &book);
QByteArray statusjson(const Tbook &book);

// The history table.
QStringList historytitles();
constexpr int historycolumns = 10;
QString cellof(const line &l, int column);
// The table as CSV lines, the first with a byte-order mark; the caller ends each with CR LF.
QList<QByteArray> csvlines(const Tbook &book);

} // namespace track
