// What a ledger says, in the words the window shows and the command line
// prints: the next bet or why there is none, the risk, the money, the history
// as a table, CSV and JSON.
#pragma once

#include "replay/drawstore.h"
#include "replay/simulate.h"
#include "track/ledger.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <deque>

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

// Random draws played with the current table for as many bets as were placed:
// each bet hits with the plan's chance, whatever the player picked.
constexpr qint64 bandruns = 2000;
simulate::setup bandsetup(const Tbook &book);
// "你的累计盈亏X元；按概率模拟同样多的N次投注，90%的结果在A元到B元之间（中位数M元）…";
// `simulated` is the run of bandsetup(book).
QString bandline(const Tbook &book, const simulate::result &simulated);
// Without a bet there is nothing to compare.
QString nobandline();

// What adding these draws would do, one line each, played on a copy of the
// ledger's entries: "2024031 385：第3期/共11期 百十位奇偶，投注2,000元：未中，累计盈亏-3,500元".
// Stops with the reason at a draw the ledger would refuse.
QStringList importlines(const std::deque<entry> &entries, const history::Thistory &draws);

} // namespace track
