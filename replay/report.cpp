/*
 * Turns a replay's findings into the words, table cells, CSV lines and JSON that the window shows
 * and the command line saves. summary builds its lines in a fixed order: the run's own loss first
 * when there is one, then the odds, the history as read, the settings, the results, the
 * probabilities and any simulation. summarylines only adds a marker to the strong lines. cellof
 * and numberof share the tablecolumn enum, so the table, its sorting and csvlines agree on every
 * cell; csvlines writes numeric cells raw and passes text through csvtext. json gathers the same
 * figures under fixed keys, with null where a figure is absent, so its shape does not change from
 * run to run.
 */
#include "replay/report.h"

#include "replay/chartdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace replay {
namespace {

// Digits in groups of three, the sign in front.
QString grouped(qint64 value)
{
    // Negating as unsigned keeps the lowest qint64 correct, since its magnitude does not fit a
    // signed value.
    const QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes where the count of remaining digits is a multiple of three: "1234567"
        // becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += u',';
        text += digits[i];
    }
    return value < 0 ? u'-' + text : text;
}

// A result with its sign, so a gain reads as one: "+51,100元".
QString signedmoney(qint64 value)
{
    // Zero and losses get no "+", and a loss keeps the "-" that moneytext gives it.
    return value > 0 ? u'+' + moneytext(value) : moneytext(value);
}

// A figure with at most two decimals, trailing zeros dropped: "52", "51.5".
QString decimal(double value)
{
    // With 'f' and 2 there is always a dot, so the trimming below stops there and keeps the zeros
    // of whole numbers: "100.00" becomes "100.", then "100".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative such as -0.001 prints "-0.00", which trims to "-0", so it is shown as "0".
    return text == u"-0"_s ? u"0"_s : text;
}

odds::figures figuresof(const findings &f)
{
    const planresult *longest = f.out.longest();
    // Passes the periods of the longest finished plan, or 0 when no plan has finished.
    return odds::figuresof(planrules::betcount(f.info.how.type), odds::fromplanner(f.info.table), f.info.in.inofsin,
                           f.info.in.outofsin, f.out.finished(), longest ? longest->periods : 0);
}

// The simulated chance of running out of money, said to be simulated.
QString ruinline(const simulate::result &sim)
{
    // ruin, ruinlow and ruinhigh are all dereferenced here; simulate::run sets the three together,
    // and only when a bankroll was given.
    return u"按随机开奖模拟"_s + QString::number(sim.runs) + u"次，本金用完的比例"_s + odds::chancetext(*sim.ruin)
           + u"（95%置信区间"_s + odds::chancetext(*sim.ruinlow) + u"至"_s + odds::chancetext(*sim.ruinhigh) + u"）"_s;
}

} // namespace

QString orderline(const history::parsed &read)
{
    // Reversal is reported first; the wording says whether the periods or dates decided it, or the
    // player's choice did.
    if (read.history.reversed())
        return read.order == history::orderfrom::keys ? u"文件为新开奖在前，已按期号或日期倒转为按时间先后回测"_s
                                                      : u"按所选，文件为新开奖在前，已倒转为按时间先后回测"_s;
    if (read.order == history::orderfrom::keys)
        return u"按期号或日期的先后回测"_s;
    // Reached only when the history is not reversed and its lines have no period or date to order
    // by.
    return u"各行没有期号或日期，按文件中的先后回测（最早的在前）"_s;
}

QString kindname(planrules::kind type)
{
    return type == planrules::kind::two ? u"二码"_s : u"三码"_s;
}

const QStringList &modewords()
{
    // The order follows the enum, because callers index these lists with int(mode) and
    // int(positions); a new enum value needs its word here.
    static const QStringList words{u"oddeven"_s, u"bigsmall"_s};
    return words;
}

const QStringList &positionwords()
{
    static const QStringList words{u"front"_s, u"middle"_s, u"back"_s};
    return words;
}

QString modename(planrules::mode mode)
{
    return mode == planrules::mode::oddeven ? u"奇偶模式"_s : u"大小模式"_s;
}

QString lengthsline(const outcome &out, qint64 days)
{
    // Index k of the returned counts holds the plans of length k + 1.
    const std::vector<qint64> seen = observedlengths(out, days);
    QStringList parts;
    // Lengths no plan had are left out: counts {184, 141, 0} give "1期184个，2期141个".
    for (qint64 k = 0; k < qint64(seen.size()); ++k)
        if (seen[size_t(k)] > 0)
            parts.append(QString::number(k + 1) + u"期"_s + QString::number(seen[size_t(k)]) + u"个"_s);
    QString text = u"计划长度："_s + (parts.isEmpty() ? u"没有结束的计划"_s : parts.join(u'，'));
    // Busts run the full `days` periods, so their count is named as a share of that length.
    if (out.busts > 0)
        text += u"（其中"_s + QString::number(days) + u"期爆仓"_s + QString::number(out.busts) + u"个）"_s;
    return text;
}

QString settingsline(const runinfo &info, const outcome &out)
{
    return kindname(info.how.type) + u' ' + modename(info.how.mode) + u"；前期亏损"_s + moneytext(info.in.prekui)
           + u"，预期利润"_s + QString::number(info.in.lirun) + u"%，单倍投入"_s + moneytext(info.in.inofsin)
           + u"，单注奖金"_s + moneytext(info.in.outofsin) + u"；投注期数"_s + QString::number(info.in.days)
           + u"（按这些设置最多可投注"_s + QString::number(info.longest) + u"期），本次最深投到第"_s
           + QString::number(out.deepest) + u"期；本金"_s + (info.bankroll ? moneytext(*info.bankroll) : u"不限"_s);
}

QString moneytext(qint64 value)
{
    return grouped(value) + u"元"_s;
}

QString axistext(double value)
{
    // The unit is chosen by magnitude, so a negative value gets the same unit as its positive:
    // 35000 gives "3.5万" and -4e9 gives "-40亿". Below ten thousand the value is rounded and
    // grouped, so 3999.6 gives "4,000".
    const double size = std::abs(value);
    if (size >= 1e8)
        return decimal(value / 1e8) + u"亿"_s;
    if (size >= 1e4)
        return decimal(value / 1e4) + u"万"_s;
    return grouped(qint64(std::llround(value)));
}

std::vector<summaryline> summary(const findings &f)
{
    const runinfo &info = f.info;
    const outcome &out = f.out;
    const history::Thistory &draws = f.read.history;
    const odds::figures o = figuresof(f);
    const qint64 days = info.in.days;
    std::vector<summaryline> lines;
    const auto say = [&lines](const QString &text, bool strong = false) { lines.push_back({text, strong}); };

    // The run's own outcome first when it lost, ran out of money or has a
    // losing plan open: nothing below may read as a profit it did not make.
    const planresult *open = out.open();
    // An open plan counts here only once it is already below zero.
    const bool openlosing = open && open->result() < 0;
    if (out.result() < 0 || out.broke || openlosing) {
        QString text = u"本次回测总盈亏"_s + signedmoney(out.result());
        if (out.broke)
            text += u"：本金在第"_s + QString::number(out.broke->bet) + u"次投注时用完，回测到此为止"_s;
        if (openlosing)
            text += u"；其中未结束的计划已亏损"_s + moneytext(-open->result());
        say(text, true);
    }
    // Then the risk, whatever this history did.
    say(u"开奖号码是随机的：每投入100元平均收回"_s + decimal(o.returnper100.value_or(0)) + u"元"_s, true);
    say(u"一个计划"_s + QString::number(days) + u"期全部未中即爆仓，亏损"_s + moneytext(o.bustcost)
            + u"；每个计划爆仓的概率"_s + odds::chancetext(o.bust),
        true);
    // This history's own average is added only when the run neither lost nor ran out of money, so
    // a loss never sits next to a figure that reads as a profit. With no finished plan, the line
    // says that none has ended yet.
    say(u"按概率平均每个计划盈亏约"_s + signedmoney(std::llround(o.expectedplan))
        + (out.result() < 0 || out.broke || openlosing ? QString()
           : out.finished() > 0
               ? u"；本段历史"_s + QString::number(out.finished()) + u"个结束的计划平均每个盈亏约"_s
                     + signedmoney(std::llround(out.meanresult()))
               : u"；本段历史还没有结束的计划"_s));
    // Present only when a simulation ran with a bankroll.
    if (f.simulated && f.simulated->ruin)
        say(ruinline(*f.simulated), true);

    say(u"【开奖历史】"_s + QString::number(draws.size()) + u"期；"_s + orderline(f.read));
    if (f.read.workbook)
        say(u"读自Excel工作簿的第一个工作表"_s);
    if (const QString columns = history::describecolumns(f.read); !columns.isEmpty())
        say(columns);
    if (!f.read.header.isEmpty())
        say(u"已跳过表头："_s + f.read.header);
    if (const QString skipped = history::describeskipped(f.read); !skipped.isEmpty())
        say(skipped);
    if (f.read.padded > 0)
        say(QString::number(f.read.padded) + u"期开奖号码不足三位（表格软件去掉了前面的0），已在前面补0，如21读作021"_s);
    // gaps holds only the first few breaks; when gapcount is larger, the line adds "等" and the
    // full count.
    if (f.read.gapcount > 0)
        say(u"期号不连续："_s + f.read.gaps.join(u'；')
            + (f.read.gapcount > f.read.gaps.size() ? u"等"_s + QString::number(f.read.gapcount) + u"处"_s : QString()));
    if (f.read.fivedigit > 0) {
        // Indexed by the positions enum in the order front, middle, back, the same order as
        // positionwords.
        static const char16_t *const places[] = {u"万位、千位、百位", u"千位、百位、十位", u"百位、十位、个位"};
        say(QString::number(f.read.fivedigit) + u"期是五位开奖号码，取其"_s + history::positionsname(info.how.positions)
            + u"位（"_s + QString::fromUtf16(places[int(info.how.positions)]) + u"）"_s);
    }

    say(u"【设置】"_s + settingsline(info, out));
    say(u"每个计划都按同一张倍投计划表下注：表按前期亏损"_s + moneytext(info.in.prekui)
        + u"算出，每个新计划都从表的第1期重新开始"_s);

    say(u"【回测结果】"_s);
    say(u"计划：结束"_s + QString::number(out.finished()) + u"个，其中中出"_s + QString::number(out.hits)
            + u"个，爆仓"_s + QString::number(out.busts) + u"个"_s,
        out.busts > 0);
    // A pointer into the optional, so the long line below can read its fields directly.
    if (const bankrupt *broke = out.broke ? &*out.broke : nullptr)
        say(u"本金用完：第"_s + QString::number(broke->bet) + u"次投注（开奖"_s + draws.name(broke->draw)
                + u"，计划第"_s + QString::number(broke->period) + u"期）需要倍数"_s + QString::number(broke->multiple)
                + u"、投注"_s + moneytext(broke->stake) + u"，本金只剩"_s
                + moneytext(*info.bankroll + broke->result) + u"；回测到此为止，此前累计盈亏"_s
                + signedmoney(broke->result),
            true);
    if (const planresult *open = out.open()) {
        QString text = u"未结束的计划：已投"_s + QString::number(open->periods) + u"期，投入"_s + moneytext(open->staked);
        // Where a bankroll ran out, the line above already names the stake it could not pay.
        if (open->periods < days && !out.broke) {
            const plancalc::planrow &next = info.table[size_t(open->periods)];
            text += u"；下一期是它的第"_s + QString::number(open->periods + 1) + u"期，倍数"_s
                    + QString::number(next[plancalc::multiplecolumn]) + u"，投注"_s
                    + moneytext(next[plancalc::stakecolumn]);
        }
        say(text);
    }
    // Names the first and last draws of the longest finished plan; the mean counts finished plans
    // only.
    if (const planresult *longest = out.longest())
        say(u"最长计划："_s + QString::number(longest->periods) + u"期（"_s + draws.name(longest->first) + u"至"_s
            + draws.name(longest->last()) + u"）；平均计划长度"_s + QString::number(out.meanlength(), 'f', 2) + u"期"_s);
    say(lengthsline(out, days));
    say(u"资金：总投入"_s + moneytext(out.staked) + u"，总奖金"_s + moneytext(out.won) + u"，总盈亏"_s
        + signedmoney(out.result())
        + (out.finished() > 0 ? u"；结束的计划平均每个盈亏约"_s + signedmoney(std::llround(out.meanresult())) : QString()));
    // Both figures are strong lines because they show the worst the money fell.
    say(u"累计盈亏的最低点"_s + moneytext(out.lowest) + u"；最大回撤（从高点到其后低点的最大跌幅）"_s
            + moneytext(out.drawdown),
        true);
    say(u"单期最大投注"_s + moneytext(out.largeststake) + u"；一个计划最多需要资金"_s + moneytext(out.largestplancash));

    say(u"【概率】"_s);
    // For example, 0.125 shows as "12.5%" with the plan's bet count out of 1000.
    say(u"每期投注中出的概率"_s + QString::number(o.hit * 100, 'f', 1) + u"%（"_s
        + QString::number(planrules::betcount(info.how.type)) + u"/1000注）"_s);
    say(QString::number(out.finished()) + u"个结束的计划预计爆仓"_s + QString::number(o.expectedbusts, 'f', 1)
        + u"次，实际爆仓"_s + QString::number(out.busts) + u"次"_s);
    if (const planresult *longest = out.longest())
        say(u"最长计划"_s + QString::number(longest->periods) + u"期：一个计划至少持续这么久的概率"_s
            + odds::chancetext(o.longestatleast) + u"；"_s + QString::number(out.finished())
            + u"个计划中至少出现一次的概率"_s
            // Short of certain however many plans there are, even where a double rounds it to 1.
            + odds::chancetext(std::min(o.longestanywhere, std::nextafter(1.0, 0.0))));

    if (const simulate::result *sim = f.simulated) {
        // betsof gives the bets each simulated history played: the draws less the first bet.
        say(u"【模拟】按随机开奖模拟"_s + QString::number(sim->runs) + u"段同样长度（"_s
            + QString::number(betsof(draws, info.how.type)) + u"次投注）的历史，种子"_s + QString::number(sim->seed)
            + u"；这些是模拟的数据，不是开奖结果"_s);
        say(u"最终盈亏：中位数"_s + signedmoney(std::llround(sim->median)) + u"，5%分位"_s
            + signedmoney(std::llround(sim->p05)) + u"，95%分位"_s + signedmoney(std::llround(sim->p95))
            + u"；以亏损结束的比例"_s + odds::chancetext(sim->lossshare));
    }
    return lines;
}

QStringList summarylines(const findings &f)
{
    QStringList lines;
    for (const summaryline &line : summary(f))
        lines.append(line.strong ? u"■ "_s + line.text : line.text);
    return lines;
}

QStringList tabletitles()
{
    return {u"编号"_s, u"首期开奖"_s, u"期数"_s, u"结果"_s, u"投入"_s, u"奖金"_s, u"盈亏"_s};
}

std::optional<qint64> numberof(const outcome &out, qint64 plan, tablecolumn column)
{
    // Plans are counted from 0 inside the code; the number column shows plan + 1.
    const planresult &p = out.plans[size_t(plan)];
    switch (column) {
    case tablecolumn::number:
        return plan + 1;
    case tablecolumn::periods:
        return p.periods;
    case tablecolumn::staked:
        return p.staked;
    case tablecolumn::won:
        return p.won;
    case tablecolumn::result:
        return p.result();
    // The first and ending columns are text, so they have no number.
    default:
        return std::nullopt;
    }
}

QString cellof(const history::Thistory &draws, const outcome &out, qint64 plan, tablecolumn column)
{
    const planresult &p = out.plans[size_t(plan)];
    // A draw as the table names it: its period or date, and its digits.
    const auto drawnamed = [&draws](qint64 i) -> QString { return draws.name(i) + u' ' + draws.draw(i); };
    switch (column) {
    case tablecolumn::first:
        return drawnamed(p.first);
    case tablecolumn::ending:
        switch (p.end) {
        case ending::hit:
            return u"中出于"_s + drawnamed(p.last());
        case ending::bust:
            return u"爆仓（"_s + QString::number(p.periods) + u"期未中）"_s;
        case ending::open:
            // Only the last plan, and only when the bankroll ran out, reads as out of money; any
            // other open plan reads as not finished.
            return out.broke && plan + 1 == qint64(out.plans.size()) ? u"本金用完"_s : u"未结束"_s;
        }
        // Leaves the empty string for an ending value the inner switch does not name.
        break;
    case tablecolumn::staked:
    case tablecolumn::won:
    case tablecolumn::result:
        // numberof always gives a value for these three columns, so the dereference holds.
        return moneytext(*numberof(out, plan, column));
    default:
        if (const std::optional<qint64> number = numberof(out, plan, column))
            return QString::number(*number);
        break;
    }
    return {};
}

QList<QByteArray> csvlines(const history::Thistory &draws, const outcome &out)
{
    QList<QByteArray> lines;
    lines.reserve(qsizetype(out.plans.size()) + 1);
    // The byte-order mark lets spreadsheets read the UTF-8. The titles contain no commas or
    // quotes, so they are joined without quoting.
    lines.append("\xEF\xBB\xBF" + tabletitles().join(u',').toUtf8());
    QStringList cells;
    for (qint64 plan = 0; plan < qint64(out.plans.size()); ++plan) {
        cells.clear();
        for (int c = 0; c < tablecolumns; ++c) {
            const auto column = tablecolumn(c);
            const std::optional<qint64> number = numberof(out, plan, column);
            // Number cells are written raw, without grouping or "元", so a spreadsheet reads them
            // as numbers; only text cells go through csvtext.
            cells.append(number ? QString::number(*number) : csvtext(cellof(draws, out, plan, column)));
        }
        lines.append(cells.join(u',').toUtf8());
    }
    return lines;
}

// A cell of user text that a spreadsheet would read as a formula is written
// with an apostrophe in front; quoting as CSV needs.
QString csvtext(QString text)
{
    // "=1+2" is written as "'=1+2". Number cells never reach this function, so negative figures
    // keep their plain "-".
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    // Quoted only when a comma, quote or line break is present; inner quotes are doubled, so a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

// A figure that is whole but for the rounding of its sums is written whole:
// -2759, not -2759.0000000000146.
QJsonValue jsonnumber(double value)
{
    // The tolerance grows with the value, 1e-9 of it but never below 1e-9 absolute. The 9e15 bound
    // stays under 2^53, so the whole value is exact both as a qint64 and as a JSON double.
    const double whole = std::round(value);
    if (std::isfinite(value) && std::abs(value - whole) <= 1e-9 * std::max(1.0, std::abs(value))
        && std::abs(whole) < 9e15)
        return QJsonValue(qint64(whole));
    return QJsonValue(value);
}

QJsonObject moneyjson(const outcome &out)
{
    return {{u"staked"_s, out.staked},
            {u"won"_s, out.won},
            {u"result"_s, out.result()},
            {u"lowest"_s, out.lowest},
            {u"drawdown"_s, out.drawdown}};
}

QByteArray json(const findings &f)
{
    const runinfo &info = f.info;
    const outcome &out = f.out;
    const odds::figures o = figuresof(f);
    // Maps an absent figure to JSON null rather than leaving out the key.
    const auto optional = [](const std::optional<qint64> &value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    const auto optionalreal = [](const std::optional<double> &value) {
        return value ? jsonnumber(*value) : QJsonValue(QJsonValue::Null);
    };

    QJsonObject root;
    root[u"draws"_s] = f.read.history.size();
    root[u"bets"_s] = out.bets();
    // The plan kind is written as 2 or 3 instead of a word.
    root[u"type"_s] = info.how.type == planrules::kind::two ? 2 : 3;
    root[u"mode"_s] = modewords()[int(info.how.mode)];
    root[u"positions"_s] = positionwords()[int(info.how.positions)];
    root[u"reversed"_s] = f.read.history.reversed();
    root[u"order"_s] = f.read.order == history::orderfrom::keys ? u"keys"_s : u"file"_s;
    QJsonArray skipped;
    for (const history::skippedline &line : f.read.skipped)
        skipped.append(QJsonObject{{u"line"_s, line.number}, {u"reason"_s, line.reason}, {u"text"_s, line.text}});
    root[u"skipped"_s] = QJsonObject{{u"count"_s, f.read.skippedcount}, {u"lines"_s, skipped}};
    const history::layout &layout = f.read.columns;
    if (layout.table) {
        QJsonArray roles;
        // Columns are numbered from 1; a column past the end of the header names gets a null name.
        for (int j = 0; j < int(layout.roles.size()); ++j)
            roles.append(QJsonObject{{u"column"_s, j + 1},
                                     {u"name"_s, j < layout.names.size() ? QJsonValue(layout.names[j]) : QJsonValue()},
                                     {u"role"_s, history::rolename(layout.roles[size_t(j)])}});
        QJsonArray draw;
        // The draw cells are consecutive columns starting at layout.draw, listed 1-based.
        for (int k = 0; k < layout.drawcells; ++k)
            draw.append(layout.draw + k + 1);
        root[u"columns"_s] = QJsonObject{{u"draw"_s, draw},
                                         {u"label"_s, layout.key >= 0 ? QJsonValue(layout.key + 1) : QJsonValue()},
                                         {u"roles"_s, roles}};
    } else {
        root[u"columns"_s] = QJsonValue(QJsonValue::Null);
    }
    root[u"padded"_s] = f.read.padded;
    root[u"workbook"_s] = f.read.workbook;
    // Five-digit draws name the positions that were taken; otherwise only the digit count of 3 is
    // written.
    root[u"digits"_s] = f.read.fivedigit > 0
                            ? QJsonObject{{u"count"_s, 5}, {u"five_digit_draws"_s, f.read.fivedigit},
                                          {u"positions"_s, positionwords()[int(info.how.positions)]}}
                            : QJsonObject{{u"count"_s, 3}};
    root[u"gaps"_s] = QJsonObject{{u"count"_s, f.read.gapcount}, {u"first"_s, QJsonArray::fromStringList(f.read.gaps)}};
    root[u"settings"_s] = QJsonObject{{u"loss"_s, info.in.prekui},     {u"profit"_s, info.in.lirun},
                                      {u"stake"_s, info.in.inofsin},   {u"prize"_s, info.in.outofsin},
                                      {u"periods"_s, info.in.days},    {u"longest"_s, info.longest},
                                      {u"bankroll"_s, optional(info.bankroll)}};
    root[u"plans"_s] = QJsonObject{{u"closed"_s, out.finished()}, {u"hits"_s, out.hits}, {u"busts"_s, out.busts}};
    QJsonObject money = moneyjson(out);
    money[u"largest_stake"_s] = out.largeststake;
    money[u"plan_cash"_s] = out.largestplancash;
    money[u"bust_cost"_s] = o.bustcost;
    root[u"money"_s] = money;
    // Filled only when the open plan has a next row, with the same index rule as the summary;
    // otherwise open_plan is null.
    if (const planresult *open = out.open(); open && open->periods < info.in.days) {
        const plancalc::planrow &next = info.table[size_t(open->periods)];
        root[u"open_plan"_s] = QJsonObject{{u"periods"_s, open->periods},
                                           {u"staked"_s, open->staked},
                                           {u"next_period"_s, open->periods + 1},
                                           {u"next_multiple"_s, next[plancalc::multiplecolumn]}};
    } else {
        root[u"open_plan"_s] = QJsonValue(QJsonValue::Null);
    }
    // The object exists only when a bankroll was set, and its position fields are null unless the
    // bankroll ran out.
    if (info.bankroll) {
        const bankrupt *broke = out.broke ? &*out.broke : nullptr;
        root[u"bankroll"_s] =
            QJsonObject{{u"exhausted"_s, broke != nullptr},
                        {u"at_bet"_s, broke ? QJsonValue(broke->bet) : QJsonValue(QJsonValue::Null)},
                        {u"at_label"_s, broke ? QJsonValue(f.read.history.name(broke->draw)) : QJsonValue(QJsonValue::Null)},
                        {u"result_before"_s, broke ? QJsonValue(broke->result) : QJsonValue(QJsonValue::Null)}};
    } else {
        root[u"bankroll"_s] = QJsonValue(QJsonValue::Null);
    }
    root[u"odds"_s] = QJsonObject{{u"hit"_s, jsonnumber(o.hit)},
                                  {u"bust"_s, jsonnumber(o.bust)},
                                  {u"expected_busts"_s, jsonnumber(o.expectedbusts)},
                                  {u"return_per_100"_s, jsonnumber(o.returnper100.value_or(0))},
                                  {u"expected_plan_result"_s, jsonnumber(o.expectedplan)}};
    const simulate::result *sim = f.simulated;
    const QJsonValue none(QJsonValue::Null);
    // Every key is present even without a simulation, each one null then, so scripts always see
    // the same fields.
    root[u"simulation"_s] = QJsonObject{
        {u"runs"_s, sim ? QJsonValue(sim->runs) : none},
        {u"seed"_s, sim ? QJsonValue(qint64(sim->seed)) : none},
        {u"ruin"_s, sim ? optionalreal(sim->ruin) : none},
        {u"ruin_low"_s, sim ? optionalreal(sim->ruinlow) : none},
        {u"ruin_high"_s, sim ? optionalreal(sim->ruinhigh) : none},
        {u"result_median"_s, sim ? jsonnumber(sim->median) : none},
        {u"result_p05"_s, sim ? jsonnumber(sim->p05) : none},
        {u"result_p95"_s, sim ? jsonnumber(sim->p95) : none},
        {u"loss_share"_s, sim ? jsonnumber(sim->lossshare) : none}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace replay
