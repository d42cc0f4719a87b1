#include "replay/prepare.h"

#include "replay/defaults.h"
#include "replay/odds.h"

using namespace Qt::Literals::StringLiterals;

namespace replay {
namespace {

struct bounds
{
    qint64 low, high;
    QString rule;
};

const bounds atleastzero{0, std::numeric_limits<qint64>::max(), u"必须是不小于0的整数"_s};
const bounds abovezero{1, std::numeric_limits<qint64>::max(), u"必须是大于0的整数"_s};
// The planner takes a negative loss or profit too, and so must the replay.
const bounds anyinteger{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), u"必须是整数"_s};

enum class unit { count, money };

// One box: its text, the value an empty text takes, what it may hold, and
// where its value goes.
struct entry
{
    const QString &text;
    qint64 fallback;
    field what;
    bounds allowed;
    qint64 &into;
    unit kind = unit::count;
};

// Reads each box in turn; the first that holds no allowed value is refused.
std::optional<refusal> readfields(std::initializer_list<entry> entries)
{
    for (const entry &e : entries) {
        if (e.text.trimmed().isEmpty()) {
            e.into = e.fallback;
            continue;
        }
        const std::optional<qint64> value = e.kind == unit::money ? moneyof(e.text) : plancalc::tointeger(e.text);
        if (!value || *value < e.allowed.low || *value > e.allowed.high)
            return refusal{e.what, e.allowed.rule};
        e.into = *value;
    }
    return std::nullopt;
}

// The four amounts of the planner, checked; the count is filled in later.
std::variant<plancalc::inputs, refusal> readamounts(const request &given)
{
    plancalc::inputs in{};
    if (std::optional<refusal> no = readfields({
            {given.loss, defaults::loss, field::loss, anyinteger, in.prekui, unit::money},
            {given.profit, defaults::profit, field::profit, anyinteger, in.lirun},
            {given.stake, defaults::stake(given.how.type), field::stake, abovezero, in.inofsin, unit::money},
            {given.prize, defaults::prize, field::prize, abovezero, in.outofsin, unit::money},
        }))
        return *no;
    return in;
}

} // namespace

std::optional<qint64> moneyof(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.endsWith(u'元'))
        t.chop(1);
    qint64 scale = 1;
    if (t.endsWith(u'万') || t.endsWith(u'亿')) {
        scale = t.endsWith(u'万') ? 10000 : 100000000;
        t.chop(1);
    }
    t = t.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative || t.startsWith(u'+'))
        t = t.sliced(1);
    // Digits, grouped by threes with commas or not at all, then a fraction only
    // before 万 or 亿.
    QString digits;
    qsizetype group = -1; // digits since the last comma; -1 before any comma
    qsizetype i = 0;
    for (; i < t.size() && t[i] != u'.'; ++i) {
        const QChar c = t[i];
        if (c == u',' || c == u'，') {
            if (digits.isEmpty() || (group >= 0 && group != 3) || (group < 0 && digits.size() > 3))
                return std::nullopt;
            group = 0;
        } else if (c >= u'0' && c <= u'9') {
            digits += c;
            if (group >= 0)
                ++group;
        } else
            return std::nullopt;
    }
    if (digits.isEmpty() || (group >= 0 && group != 3))
        return std::nullopt;
    qint64 fraction = 0, fractionscale = 1;
    if (i < t.size()) {
        const QStringView rest = t.sliced(i + 1);
        if (scale == 1 || rest.isEmpty() || rest.size() > 8)
            return std::nullopt;
        for (const QChar c : rest) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            fraction = fraction * 10 + (c.unicode() - u'0');
            fractionscale *= 10;
        }
        if ((fraction * scale) % fractionscale != 0)
            return std::nullopt; // not a whole number of yuan
    }
    const std::optional<qint64> whole = plancalc::tointeger(digits);
    qint64 value = 0;
    if (!whole || qMulOverflow(*whole, scale, &value) || qAddOverflow(value, fraction * scale / fractionscale, &value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

refusal toolarge(qint64 longest)
{
    if (longest == 0)
        return {std::nullopt, u"按这些设置所需倍数太大，一期也无法投注。"_s};
    return {std::nullopt, u"按这些设置所需倍数太大，最多可投注%1期。"_s.arg(longest)};
}

} // namespace

simulate::setup simulationof(const runinfo &info, const history::Thistory &draws)
{
    const odds::plantable columns = odds::fromplanner(info.table);
    return {columns.stakes, columns.prizes, odds::hitchance(planrules::betcount(info.how.type)),
            betsof(draws, info.how.type), info.bankroll, info.simulations, info.seed};
}

std::optional<qint64> longestfor(const request &given)
{
    const std::variant<plancalc::inputs, refusal> in = readamounts(given);
    if (!std::holds_alternative<plancalc::inputs>(in))
        return std::nullopt;
    return plancalc::longestfeasible(std::get<plancalc::inputs>(in), defaults::longestcap);
}

std::variant<runinfo, refusal> prepare(const request &given)
{
    std::variant<plancalc::inputs, refusal> amounts = readamounts(given);
    if (const refusal *no = std::get_if<refusal>(&amounts))
        return *no;
    runinfo info;
    info.how = given.how;
    info.in = std::get<plancalc::inputs>(amounts);

    qint64 bankroll = 0, seed = 0, days = 0;
    if (std::optional<refusal> no = readfields({
            {given.bankroll, 0, field::bankroll, abovezero, bankroll, unit::money},
            {given.simulations, defaults::simulations, field::simulations,
             {0, defaults::maxsimulations, u"必须是0到%1之间的整数"_s.arg(defaults::maxsimulations)}, info.simulations},
            {given.seed, qint64(defaults::seed), field::seed, atleastzero, seed},
        }))
        return *no;
    if (std::optional<refusal> no = readfields({{given.periods, 0, field::periods, {1, plancalc::maxdays, {}}, days}})) {
        // The most these amounts allow, not the most any plan may have.
        const qint64 most = plancalc::longestfeasible(info.in, plancalc::maxdays);
        if (most == 0)
            return toolarge(0);
        return refusal{field::periods, u"必须是1到%1之间的整数"_s.arg(most)};
    }
    if (!given.bankroll.trimmed().isEmpty())
        info.bankroll = bankroll;
    info.seed = quint64(seed);

    info.longest = plancalc::longestfeasible(info.in, defaults::longestcap);
    info.in.days = given.periods.trimmed().isEmpty() ? info.longest : days;
    if (info.in.days == 0)
        return toolarge(0);
    if (info.in.days > info.longest) {
        // Beyond the usual cap the longest count is looked for as far as a table may go.
        if (info.longest == defaults::longestcap)
            info.longest = plancalc::longestfeasible(info.in, plancalc::maxdays);
        if (info.longest < info.in.days)
            return toolarge(info.longest);
    }
    // The count is feasible now: the planner lays out its table.
    info.table = plancalc::decide(info.in).table;
    if (info.bankroll && !info.table.empty() && *info.bankroll < info.table[0][plancalc::stakecolumn])
        return refusal{field::bankroll, u"至少要够第1期的投注"_s + QString::number(info.table[0][plancalc::stakecolumn]) + u"元"_s};
    return info;
}

} // namespace replay
