/*
 * Works out a ledger from its entries. Tbook plays them in order through replay::Tplay, keeps the
 * starting money, deposits, withdrawals, draws and placed bets, and adds one line per entry. A
 * Tbook starts from a settings entry, and apply() asks refusalof() about each entry before
 * changing anything, so a refused entry leaves the book as it was. upcoming() reads the next
 * period from the setup's table, nobetfor() decides whether that bet is proposed, and
 * whynobetfor(), riskof(), risktext() and nexttext() turn it into words and figures. Lines point
 * at the entries and at texts held in the book's deques, so the entries must outlive the book.
 */
#include "track/ledger.h"

#include "replay/cells.h"
#include "replay/odds.h"
#include "replay/report.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using plancalc::addchecked;
using plancalc::subchecked;

namespace track {
namespace {

// "25%", "17.8%", "12%"; small chances as the replay writes them.
QString percenttext(double chance)
{
    // Below 1% the replay's own wording is used. A chance short of certain that would round to
    // 100.0 is written "超过99.9%". Anything else gets one decimal with ".0" dropped: 0.178 gives
    // "17.8%" and 0.25 gives "25%".
    const double percent = chance * 100;
    if (percent < 1)
        return odds::chancetext(chance);
    if (chance < 1 && percent >= 99.95)
        return u"超过99.9%"_s;
    QString text = QString::number(std::round(percent * 10) / 10, 'f', 1);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    return text + u'%';
}

// A blank limit means no limit and leaves into as it was. Anything else must read as a positive
// whole amount; name "止损" with "-5" gives "止损必须是大于0的整数".
std::optional<QString> limitrefusal(const QString &text, const QString &name, std::optional<qint64> &into)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> value = replay::moneyof(text);
    if (!value || *value <= 0)
        return name + u"必须是大于0的整数"_s;
    into = value;
    return std::nullopt;
}

} // namespace

std::variant<setup, replay::refusal> setupof(const setuprequest &given)
{
    replay::request plan = given.plan;
    plan.simulations = u"0"_s;
    // A refusal from prepare() is passed on unchanged, with the field it names. The limits are
    // checked afterwards and their refusals name no field, so setupfrom() shows them without an
    // option in front.
    const std::variant<replay::runinfo, replay::refusal> prepared = replay::prepare(plan);
    if (const replay::refusal *no = std::get_if<replay::refusal>(&prepared))
        return *no;
    const replay::runinfo &info = std::get<replay::runinfo>(prepared);
    setup s{info.how, info.in, info.longest, {}, {}, info.table, info.bankroll};
    for (const auto &[text, name, into] : {std::tuple{given.stoploss, u"止损"_s, &s.stoploss},
                                           std::tuple{given.takeprofit, u"止盈"_s, &s.takeprofit}})
        if (std::optional<QString> no = limitrefusal(text, name, *into))
            return replay::refusal{std::nullopt, *no};
    return s;
}

QString timetext(qint64 at)
{
    return QDateTime::fromSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODate);
}

std::optional<qint64> timeof(QByteArrayView text)
{
    // Read by hand: a long ledger has a time for every entry.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text[19] != 'Z')
        return std::nullopt;
    // Gives -1 for any non-digit, and -1 lies outside every range checked below for month, day,
    // hour, minute and second.
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int k = from; k < from + count; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return -1;
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Days since 1970-01-01 times 86400, plus the time of day: "1970-01-02T00:00:01Z" gives 86400
    // + 1 = 86401.
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<QString> drawof(const QString &typed, history::positions positions)
{
    const QString text = typed.trimmed();
    std::array<int, 5> digits{};
    // drawdigits() fills the five-place array and returns how many digits it found; only three or
    // five make a draw.
    const int count = history::drawdigits(reinterpret_cast<const char16_t *>(text.utf16()), 0, int(text.size()), digits);
    if (count != 3 && count != 5)
        return std::nullopt;
    // Five digits are narrowed to the three that start at fiveoffset(positions); with an offset of
    // 2, "12345" gives "345".
    const int offset = count == 3 ? 0 : history::fiveoffset(positions);
    QString draw;
    for (int k = 0; k < 3; ++k)
        draw += QChar(u'0' + digits[size_t(offset + k)]);
    return draw;
}

QString nextlabel(const QString &label)
{
    const QString text = label.trimmed();
    // With at most 18 digits, adding 1 stays within a qint64.
    if (text.isEmpty() || text.size() > 18)
        return {};
    // Any non-digit, a sign included, gives no next label. rightJustified() pads but does not cut,
    // so "999" becomes "1000".
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return {};
    // Counted on with its width kept: "009" → "010".
    return QString::number(text.toLongLong() + 1).rightJustified(text.size(), u'0');
}

namespace {

const setup &firstsetup(const entry &created)
{
    // Called from the member initialisers, so a first entry that is not a settings entry carrying
    // settings throws before m_setup is used.
    if (created.kind != entrykind::settings || !created.settings)
        throw AppError(u"账本的第一项必须是设置"_s);
    return *created.settings;
}

} // namespace

Tbook::Tbook(const entry &created) : m_setup(created.settings), m_play(firstsetup(created).how)
{
    // The first line carries the starting money, or none for a ledger with no bankroll.
    m_start = m_setup->bankroll;
    line first = lineof(created, kindtext(created.kind));
    first.bankroll = m_start;
    m_lines.push_back(first);
}

std::optional<qint64> Tbook::money() const
{
    if (!m_start)
        return std::nullopt;
    return addchecked(subchecked(addchecked(*m_start, m_deposits), m_withdrawals), m_play.running());
}

std::optional<nextbet> Tbook::upcoming() const
{
    // There is no period until the plan has started, and none past the table's last row. Periods
    // count from 1, so period k reads row k - 1.
    if (!m_play.started())
        return std::nullopt;
    const plancalc::plantabletype &table = m_setup->table;
    const qint64 period = m_play.nextperiod();
    if (period > qint64(table.size()))
        return std::nullopt;
    const plancalc::planrow &row = table[size_t(period - 1)];
    nextbet next;
    next.period = period;
    next.of = qint64(table.size());
    next.plan = m_play.currentplan();
    next.multiple = row[plancalc::multiplecolumn];
    next.stake = row[plancalc::stakecolumn];
    next.planstaked = m_play.plan().staked;
    next.prize = row[plancalc::prizecolumn];
    // The plan's result if this bet hits: prize 4,160 - (1,500 staked + 2,000 stake) = 660.
    next.ifhit = subchecked(next.prize, addchecked(next.planstaked, next.stake));
    return next;
}

std::optional<QString> Tbook::whynobet() const
{
    return whynobetfor(upcoming());
}

std::optional<nextbet> Tbook::proposed() const
{
    std::optional<nextbet> next = upcoming();
    // A next period is proposed only when nobetfor() finds nothing against it.
    if (nobetfor(next))
        return std::nullopt;
    return next;
}

std::optional<Tbook::nobet> Tbook::nobetfor(const std::optional<nextbet> &next) const
{
    // The first reason that applies is the one given, in this order. With a stoploss of 5,000, a
    // running result of -5,000 or lower stops the bets. The money check applies only to a ledger
    // with starting money, for example 1,500 left against a stake of 2,000.
    if (!m_play.started())
        return nobet::starting;
    if (!next)
        return nobet::notable;
    const qint64 result = m_play.running();
    if (m_setup->stoploss && result <= -*m_setup->stoploss)
        return nobet::stoploss;
    if (m_setup->takeprofit && result >= *m_setup->takeprofit)
        return nobet::takeprofit;
    if (const std::optional<qint64> now = money(); now && *now < next->stake)
        return nobet::money;
    return std::nullopt;
}

std::optional<QString> Tbook::whynobetfor(const std::optional<nextbet> &next) const
{
    // Worked out as words only here: the checks run for every entry a ledger replays.
    const std::optional<nobet> why = nobetfor(next);
    if (!why)
        return std::nullopt;
    const qint64 result = m_play.running();
    switch (*why) {
    case nobet::starting: {
        // needed is how many recent draws the plan type starts from, written 一 for 1 and 两
        // otherwise; at least 1 is shown as missing.
        const qint64 needed = replay::firstbet(m_setup->how.type);
        const qint64 missing = needed - m_play.draws();
        return replay::kindname(m_setup->how.type) + u"计划从最近"_s + (needed == 1 ? u"一"_s : u"两"_s)
               + u"期开奖号码开始：还要记入"_s + QString::number(std::max<qint64>(missing, 1)) + u"期开奖号码"_s;
    }
    case nobet::notable:
        return u"倍投表没有第"_s + QString::number(m_play.nextperiod()) + u"期"_s;
    case nobet::stoploss:
        return u"已到止损：累计盈亏"_s + replay::moneytext(result) + u"，止损"_s + replay::moneytext(*m_setup->stoploss);
    case nobet::takeprofit:
        return u"已到止盈：累计盈亏"_s + replay::moneytext(result) + u"，止盈"_s + replay::moneytext(*m_setup->takeprofit);
    case nobet::money:
        return u"本金只剩"_s + replay::moneytext(*money()) + u"，不够本期投注"_s + replay::moneytext(next->stake);
    }
    return std::nullopt;
}

risk Tbook::riskof(const nextbet &next) const
{
    const qint64 bets = planrules::betcount(m_setup->how.type);
    risk r;
    r.hit = odds::hitchance(bets);
    // bustfromhere is the chance that every period from this one to the last misses; period 3 of
    // 11 leaves 9. bustcost is what the plan has staked so far plus the stakes of those periods.
    r.bustfromhere = odds::bustchance(bets, next.of - next.period + 1);
    r.bustcost = next.planstaked;
    for (qint64 k = next.period; k <= next.of; ++k)
        r.bustcost = addchecked(r.bustcost, m_setup->table[size_t(k - 1)][plancalc::stakecolumn]);
    // Left empty when there is no starting money or none is left, so there is never a division by
    // zero.
    if (const std::optional<qint64> now = money(); now && *now > 0)
        r.stakeshare = double(next.stake) / double(*now);
    return r;
}

std::optional<QString> Tbook::refusalof(const entry &e) const
{
    try {
        switch (e.kind) {
        case entrykind::settings:
            if (!e.settings)
                return u"缺少设置"_s;
            // Settings may change only while no plan has staked a period.
            if (planrunning())
                return u"计划进行中（已投到第"_s + QString::number(m_play.plan().periods)
                       + u"期），设置只能在计划结束后、下一个计划开始前更改"_s;
            return std::nullopt;
        case entrykind::draw:
            if (!drawof(e.draw, m_setup->how.positions))
                return u"开奖号码必须是三位数字，时时彩可以是五位"_s;
            // Checked only for a bet apply() would place: e.placed and nothing from nobetfor(),
            // the same test apply() uses.
            if (const std::optional<nextbet> next = upcoming(); next && e.placed && !nobetfor(next)) {
                // The sums this bet moves must stay within 64 bits.
                const qint64 after = subchecked(m_play.running(), next->stake);
                // The results are not kept. An addchecked() that overflows throws, and the catch
                // at the end turns that into a refusal starting "按这些设置，".
                addchecked(after, next->prize);
                addchecked(m_play.result().staked, next->stake);
                addchecked(m_play.result().won, next->prize);
                if (m_start)
                    addchecked(*money(), next->prize);
            }
            return std::nullopt;
        case entrykind::deposit:
        case entrykind::withdrawal:
            if (!m_start)
                return u"这个账本不限本金，没有本金可追加或取出"_s;
            if (e.amount <= 0)
                return u"金额必须是大于0的整数"_s;
            if (e.kind == entrykind::deposit) {
                addchecked(*money(), e.amount);
                addchecked(m_deposits, e.amount);
            } else if (e.amount > *money()) {
                return u"本金只有"_s + replay::moneytext(*money()) + u"，不能取出"_s + replay::moneytext(e.amount);
            }
            return std::nullopt;
        }
    } catch (const AppError &error) {
        return u"按这些设置，"_s + error.message();
    }
    return std::nullopt;
}

const QString *Tbook::wordsof(const QString &text)
{
    // A linear search over the texts met so far. A deque keeps its elements in place as more are
    // pushed, so the pointers held by lines stay valid.
    for (const QString &known : m_words)
        if (known == text)
            return &known;
    m_words.push_back(text);
    return &m_words.back();
}

line Tbook::lineof(const entry &e, const QString &text)
{
    line l;
    l.source = &e;
    l.words = wordsof(text);
    return l;
}

const QString &Tbook::plantextof(const planrules::plan &p)
{
    // A dozen plans or so: each text made once and shared by every line.
    for (const auto &[known, text] : m_plantexts)
        if (known == p)
            return text;
    m_plantexts.emplace_back(p, planrules::plantext(p));
    return m_plantexts.back().second;
}

void Tbook::reserve(size_t entries)
{
    m_lines.reserve(entries);
}

void Tbook::apply(const entry &e)
{
    // An undone entry is listed with the running result and money as they stand, without being
    // checked or played.
    if (!e.ineffect()) {
        line undone = lineof(e, u"已撤销的"_s + kindtext(e.kind));
        undone.running = m_play.running();
        undone.bankroll = money();
        m_lines.push_back(undone);
        return;
    }
    // Checked before anything changes, so a refused entry throws with the book as it was.
    if (const std::optional<QString> no = refusalof(e))
        throw AppError(*no);
    line l = lineof(e, kindtext(e.kind));
    switch (e.kind) {
    case entrykind::settings:
        m_setup = e.settings;
        // Every later entry is played under the new setup, and m_play is resettled with its rules.
        m_play.resettle(m_setup->how);
        l.words = wordsof(u"更改设置"_s);
        break;
    case entrykind::draw: {
        const std::optional<nextbet> next = upcoming();
        // A bet is placed only when the entry says so and a bet was proposed. The line's words are
        // the plan text when a next period exists, and the entry's kind otherwise.
        const bool placed = e.placed && next && !nobetfor(next);
        if (next)
            l.words = &plantextof(next->plan);
        // refusalof() has already accepted this draw, so drawof() gives a value; "045" is entered
        // as 45.
        const QString draw = *drawof(e.draw, m_setup->how.positions);
        const replay::stepped step = m_play.enter(draw.toInt(), m_setup->table, placed);
        l.period = qint32(step.period);
        l.of = next ? qint32(next->of) : 0;
        l.multiple = step.multiple;
        l.stake = step.stake;
        l.won = step.won;
        l.placed = step.placed;
        l.hit = step.hit;
        l.bust = step.bust;
        ++m_draws;
        m_placed += placed ? 1 : 0;
        // A blank label leaves the last one given in place.
        if (!e.label.isEmpty())
            m_lastlabel = e.label;
        break;
    }
    case entrykind::deposit:
        m_deposits = addchecked(m_deposits, e.amount);
        break;
    case entrykind::withdrawal:
        m_withdrawals = addchecked(m_withdrawals, e.amount);
        break;
    }
    l.running = m_play.running();
    l.bankroll = money();
    m_lines.push_back(l);
}

QString risktext(const nextbet &next, const risk &r)
{
    // missed is how many periods this plan has already lost, so period 6 gives 5; left counts this
    // period and the rest, so 6 of 11 gives 6.
    const qint64 missed = next.period - 1;
    const qint64 left = next.of - next.period + 1;
    QString text = u"本期中出的概率"_s + percenttext(r.hit) + u"；"_s;
    text += missed > 0 ? u"本计划已连续"_s + QString::number(missed) + u"期未中，若再连续"_s
                       : u"本计划从本期开始，若连续"_s;
    text += QString::number(left) + u"期未中即爆仓（概率"_s + percenttext(r.bustfromhere) + u"），将亏损"_s
            + replay::moneytext(r.bustcost);
    if (r.stakeshare)
        text += u"；本期投注占本金的"_s + percenttext(*r.stakeshare);
    return text;
}

QString nexttext(const nextbet &next)
{
    // The sign of ifhit picks 盈利 or 亏损, and the amount is written without its sign.
    return u"第"_s + QString::number(next.period) + u"期/共"_s + QString::number(next.of) + u"期 "_s
           + planrules::plantext(next.plan) + u"：倍数"_s + QString::number(next.multiple) + u"，投注"_s
           + replay::moneytext(next.stake) + u"，本计划已投注"_s + replay::moneytext(next.planstaked)
           + u"；若中出奖金"_s + replay::moneytext(next.prize) + u"，本计划"_s
           + (next.ifhit >= 0 ? u"盈利"_s + replay::moneytext(next.ifhit)
                              : u"亏损"_s + replay::moneytext(-next.ifhit));
}

QString kindtext(entrykind kind)
{
    switch (kind) {
    case entrykind::settings:
        return u"设置"_s;
    case entrykind::draw:
        return u"开奖"_s;
    case entrykind::deposit:
        return u"追加本金"_s;
    case entrykind::withdrawal:
        return u"取出"_s;
    }
    return {};
}

QString setuptext(const setup &s)
{
    QString text = replay::kindname(s.how.type) + u' ' + replay::modename(s.how.mode) + u"；前期亏损"_s
                   + replay::moneytext(s.in.prekui) + u"，预期利润"_s + QString::number(s.in.lirun)
                   + u"%，单倍投入"_s + replay::moneytext(s.in.inofsin) + u"，单注奖金"_s
                   + replay::moneytext(s.in.outofsin) + u"；投注期数"_s + QString::number(s.in.days);
    if (s.stoploss)
        text += u"；止损"_s + replay::moneytext(*s.stoploss);
    if (s.takeprofit)
        text += u"；止盈"_s + replay::moneytext(*s.takeprofit);
    return text;
}

} // namespace track
