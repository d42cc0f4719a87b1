/*
 * Turns a Tbook into what the user reads: status lines and a JSON status, the history table's
 * cells and CSV lines, a comparison of the ledger's result with a simulated band, and a dry run of
 * importing draws. None of these functions changes the ledger; importlines replays into a Tbook of
 * its own. Money in the prose goes through replay::moneytext, while the table cells and CSV
 * figures are plain numbers.
 */
#include "track/summary.h"

#include "replay/defaults.h"
#include "replay/odds.h"
#include "replay/report.h"
#include "toolkit/apperror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace track {

// Tries each n from 0 to 999, written as history::drawtext writes it, and keeps the ones that
// planrules::inbet accepts for the plan, in increasing order of n.
QStringList betnumbers(const planrules::plan &p)
{
    QStringList numbers;
    for (int n = 0; n < 1000; ++n)
        if (planrules::inbet(history::drawtext(n), p))
            numbers.append(history::drawtext(n));
    return numbers;
}

QString stepwords(const line &l)
{
    // Period 0 is the line that starts a plan. A placed hit gives "中出，奖金" followed by the amount
    // won, and a bet that was not placed gets "未投注，" in front; a bust is only reported for a miss.
    if (l.period == 0)
        return u"计划开始"_s;
    QString words = l.placed ? QString() : u"未投注，"_s;
    if (l.hit)
        words += l.placed ? u"中出，奖金"_s + replay::moneytext(l.won) : u"中出"_s;
    else
        words += l.bust ? u"未中，爆仓"_s : u"未中"_s;
    return words;
}

QString nextline(const Tbook &book)
{
    if (const std::optional<QString> why = book.whynobet())
        return u"本期不建议投注："_s + *why;
    // This assumes that upcoming() holds a value whenever whynobet() gives no reason.
    const nextbet next = *book.upcoming();
    return u"下一期："_s + nexttext(next);
}

QString drawline(const Tbook &book, const line &l)
{
    const entry &e = *l.source;
    // The label and a space come first only when the entry has a label.
    return (e.label.isEmpty() ? QString() : e.label + u' ') + e.draw + u"："_s + stepwords(l) + u"，累计盈亏"_s
           + replay::moneytext(l.running) + u"；"_s + nextline(book);
}

// Lines in order: the setup, the counts, the money, the bankroll when the book tracks one, then
// the next bet. When a bet is proposed, the bankroll before and after it follows, for example 1000
// before and 960 after a stake of 40, and then its risk.
QStringList statuslines(const Tbook &book)
{
    const replay::outcome &out = book.result();
    QStringList lines;
    lines << setuptext(book.current());
    lines << u"已记入"_s + QString::number(book.draws()) + u"期开奖，投注"_s + QString::number(book.placedbets())
                 + u"次；计划中出"_s + QString::number(out.hits) + u"个，爆仓"_s + QString::number(out.busts) + u"个"_s;
    lines << u"累计投注"_s + replay::moneytext(out.staked) + u"，奖金"_s + replay::moneytext(out.won)
                 + u"，累计盈亏"_s + replay::moneytext(out.result()) + u"，最低"_s + replay::moneytext(out.lowest)
                 + u"，最大回撤"_s + replay::moneytext(out.drawdown);
    if (const std::optional<qint64> money = book.money())
        lines << u"本金：起始"_s + replay::moneytext(*book.startmoney()) + u"，追加"_s
                     + replay::moneytext(book.deposits()) + u"，取出"_s + replay::moneytext(book.withdrawals())
                     + u"，现有"_s + replay::moneytext(*money);
    lines << nextline(book);
    if (const std::optional<nextbet> next = book.proposed()) {
        if (const std::optional<qint64> money = book.money())
            lines << u"投注前本金"_s + replay::moneytext(*money) + u"，投注后"_s
                         + replay::moneytext(*money - next->stake);
        lines << risktext(*next, book.riskof(*next));
    }
    return lines;
}

QByteArray statusjson(const Tbook &book)
{
    const setup &s = book.current();
    const replay::outcome &out = book.result();
    // A missing value becomes JSON null, so each key is always present.
    const auto optional = [](const std::optional<qint64> &value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    QJsonObject root;
    root[u"draws"_s] = book.draws();
    root[u"bets"_s] = book.placedbets();
    root[u"type"_s] = s.how.type == planrules::kind::two ? 2 : 3;
    root[u"mode"_s] = replay::modewords()[int(s.how.mode)];
    root[u"positions"_s] = replay::positionwords()[int(s.how.positions)];
    root[u"settings"_s] = QJsonObject{{u"loss"_s, s.in.prekui},         {u"profit"_s, s.in.lirun},
                                      {u"stake"_s, s.in.inofsin},       {u"prize"_s, s.in.outofsin},
                                      {u"periods"_s, s.in.days},        {u"longest"_s, s.longest},
                                      {u"bankroll"_s, optional(book.startmoney())},
                                      {u"stop_loss"_s, optional(s.stoploss)},
                                      {u"take_profit"_s, optional(s.takeprofit)}};
    root[u"plans"_s] = QJsonObject{{u"closed"_s, out.finished()}, {u"hits"_s, out.hits}, {u"busts"_s, out.busts}};
    root[u"money"_s] = replay::moneyjson(out);
    const std::optional<QString> why = book.whynobet();
    const std::optional<nextbet> next = book.upcoming();
    // "next" is filled from proposed(), but "risk" below is filled from upcoming(), so the two can
    // differ in whether they are null.
    if (const std::optional<nextbet> bet = book.proposed()) {
        QJsonArray numbers;
        for (const QString &n : betnumbers(bet->plan))
            numbers.append(n);
        root[u"next"_s] = QJsonObject{{u"period"_s, bet->period},
                                      {u"of"_s, bet->of},
                                      {u"plan_text"_s, planrules::plantext(bet->plan)},
                                      {u"multiple"_s, bet->multiple},
                                      {u"stake"_s, bet->stake},
                                      {u"plan_staked"_s, bet->planstaked},
                                      {u"prize"_s, bet->prize},
                                      {u"if_hit"_s, bet->ifhit},
                                      {u"numbers"_s, numbers}};
    } else {
        root[u"next"_s] = QJsonValue(QJsonValue::Null);
    }
    // "why_no_bet" is null when the book gives no reason.
    root[u"why_no_bet"_s] = why ? QJsonValue(*why) : QJsonValue(QJsonValue::Null);
    if (const std::optional<qint64> money = book.money())
        root[u"bankroll"_s] = QJsonObject{{u"start"_s, *book.startmoney()},
                                          {u"deposits"_s, book.deposits()},
                                          {u"withdrawals"_s, book.withdrawals()},
                                          {u"now"_s, *money}};
    else
        root[u"bankroll"_s] = QJsonValue(QJsonValue::Null);
    if (next) {
        const risk r = book.riskof(*next);
        root[u"risk"_s] = QJsonObject{{u"hit"_s, replay::jsonnumber(r.hit)},
                                      {u"bust_from_here"_s, replay::jsonnumber(r.bustfromhere)},
                                      {u"bust_cost"_s, r.bustcost},
                                      {u"stake_share"_s, r.stakeshare ? replay::jsonnumber(*r.stakeshare)
                                                                      : QJsonValue(QJsonValue::Null)}};
    } else {
        root[u"risk"_s] = QJsonValue(QJsonValue::Null);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QStringList historytitles()
{
    return {u"期号"_s, u"开奖号码"_s, u"计划"_s, u"第几期"_s, u"倍数"_s,
            u"投注"_s, u"奖金"_s,     u"盈亏"_s, u"累计盈亏"_s, u"本金"_s};
}

// Columns follow historytitles(). Counts and money show only for lines with a plan period above 0
// whose entry is still in effect. For other entries, and undone draws, column 2 shows the plan
// text, the note and, for a deposit or withdrawal, the amount.
QString cellof(const line &l, int column)
{
    const entry &e = *l.source;
    const bool bet = l.period > 0 && e.ineffect();
    switch (column) {
    case 0:
        return e.label;
    case 1:
        return e.kind == entrykind::draw ? e.draw : QString();
    case 2:
        if (e.kind != entrykind::draw || !e.ineffect())
            return l.plantext() + (e.note.isEmpty() ? QString() : u"："_s + e.note)
                   + (e.kind == entrykind::deposit || e.kind == entrykind::withdrawal
                          ? u" "_s + replay::moneytext(e.amount)
                          : QString());
        return l.period == 0 ? u"计划开始"_s : l.plantext() + (l.placed ? QString() : u"（未投注）"_s);
    case 3:
        return bet ? QString::number(l.period) + u'/' + QString::number(l.of) : QString();
    case 4:
        return bet ? QString::number(l.multiple) : QString();
    case 5:
        return bet ? QString::number(l.stake) : QString();
    case 6:
        return bet ? QString::number(l.won) : QString();
    case 7:
        // Net for the period: for example, nothing won on a stake of 40 shows -40.
        return bet ? QString::number(l.won - l.stake) : QString();
    case 8:
        return QString::number(l.running);
    case 9:
        // Blank when the line has no bankroll.
        return l.bankroll ? QString::number(*l.bankroll) : QString();
    }
    return {};
}

QList<QByteArray> csvlines(const Tbook &book)
{
    QList<QByteArray> lines;
    // The header row puts the time column first, before the history titles.
    lines.append("\xEF\xBB\xBF" + (QStringList{u"时间"_s} + historytitles()).join(u',').toUtf8());
    for (const line &l : book.lines()) {
        QStringList cells{timetext(l.source->at)};
        // The label, the draw and the plan are text; the rest are figures.
        for (int c = 0; c < historycolumns; ++c)
            cells.append(c <= 2 ? replay::csvtext(cellof(l, c)) : cellof(l, c));
        lines.append(cells.join(u',').toUtf8());
    }
    return lines;
}

// The stakes and prizes come from the current setup's planner table, the hit chance from the bet
// count of its type, and the number of bets from the ledger's placed bets. The fixed seed gives
// the same book the same band every time.
simulate::setup bandsetup(const Tbook &book)
{
    const setup &now = book.current();
    const odds::plantable table = odds::fromplanner(now.table);
    simulate::setup s;
    s.stakes = table.stakes;
    s.prizes = table.prizes;
    s.hit = odds::hitchance(planrules::betcount(now.how.type));
    s.bets = book.placedbets();
    // Deposits and withdrawals move the player's money, not the odds: no bankroll.
    s.runs = bandruns;
    s.seed = replay::defaults::seed;
    return s;
}

QString bandline(const Tbook &book, const simulate::result &simulated)
{
    const qint64 result = book.result().result();
    // The band's edges and its median are rounded to whole amounts of money before they are shown
    // and compared.
    const qint64 low = std::llround(simulated.p05), high = std::llround(simulated.p95);
    QString text = u"你的累计盈亏"_s + replay::moneytext(result) + u"；按概率模拟同样多的"_s
                   + QString::number(book.placedbets()) + u"次投注，90%的结果在"_s + replay::moneytext(low)
                   + u"到"_s + replay::moneytext(high) + u"之间（中位数"_s
                   + replay::moneytext(std::llround(simulated.median)) + u"）。"_s;
    // Said as chance either way: no plan changes what a draw hits.
    if (result > high)
        text += u"你的结果好于其中95%的模拟，这是运气：开奖是随机的，计划不改变每期中出的概率。"_s;
    else if (result < low)
        text += u"你的结果差于其中95%的模拟。"_s;
    else
        text += u"你的结果在这个范围之内。"_s;
    return text;
}

QString nobandline()
{
    return u"还没有投注，无从与随机开奖相比。"_s;
}

// The ledger's entries are replayed into a fresh book, then each draw is offered in turn as a draw
// entry, marked placed when the book proposes a bet. Nothing is written; an empty ledger gives an
// empty list.
QStringList importlines(const std::deque<entry> &entries, const history::Thistory &draws)
{
    QStringList lines;
    if (entries.empty())
        return lines;
    Tbook book(entries.front());
    for (size_t k = 1; k < entries.size(); ++k)
        book.apply(entries[k]);
    // The book points into its entries: they stay where they are.
    std::deque<entry> added;
    for (qint64 k = 0; k < draws.size(); ++k) {
        entry e;
        e.kind = entrykind::draw;
        e.draw = draws.draw(k);
        e.label = draws.label(k);
        e.placed = book.proposed().has_value();
        const QString name = (e.label.isEmpty() ? QString() : e.label + u' ') + e.draw;
        if (const std::optional<QString> no = book.refusalof(e)) {
            lines.append(name + u"：不能记入："_s + *no);
            // The first refused draw is reported and stops the run, so no later draws are tried.
            break;
        }
        added.push_back(e);
        book.apply(added.back());
        const line &l = book.lines().back();
        QString bet;
        if (l.period > 0)
            bet = u"第"_s + QString::number(l.period) + u"期/共"_s + QString::number(l.of) + u"期 "_s + l.plantext()
                  + (l.placed ? u"，投注"_s + replay::moneytext(l.stake) : QString()) + u"："_s;
        lines.append(name + u"："_s + bet + stepwords(l) + u"，累计盈亏"_s + replay::moneytext(l.running));
    }
    return lines;
}

} // namespace track
