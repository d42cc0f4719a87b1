// The replay against hand-worked plans and money, and against the main window
// itself, driven press by press over seeded random histories.
#include "app/u_main.h"
#include "replay/chartdata.h"
#include "replay/planmodel.h"
#include "replay/report.h"
#include "tests/checks.h"
#include "tests/windowtest.h"
#include "toolkit/radiogroup.h"
#include "toolkit/stringgrid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using planrules::kind;
using planrules::mode;
using replay::ending;

namespace {

// Joins the draws one per line and runs them through the same parser a file goes through, keeping
// only the parsed history.
history::Thistory drawsof(const QStringList &draws)
{
    const history::parsed p = history::parse(draws.join(u'\n').toUtf8());
    return p.history;
}

// Builds the planner's table for a first stake and a period count. The 1040 is the prize of one
// multiple, as row 1 of the worked table shows. The 20 is the profit rate each row must reach.
plancalc::plantabletype tableof(qint64 stake, qint64 days)
{
    return plancalc::decide({0, 20, stake, 1040, days}).table;
}

// The run the window and the command line would prepare from these boxes.
replay::runinfo infoof(const QString &stake, const QString &days, const QString &bankroll = {})
{
    // Only stake, periods and bankroll are set, as text. Every other box keeps the request's
    // defaults.
    replay::request given;
    given.stake = stake;
    given.periods = days;
    given.bankroll = bankroll;
    // If prepare refuses, std::get throws std::bad_variant_access, so a fixture that should be
    // accepted fails loudly instead of running on defaults.
    return std::get<replay::runinfo>(replay::prepare(given));
}

// One plan as "first draw:periods:ending", so a whole replay compares in one list.
QString planline(qint64 first, qint64 periods, ending end)
{
    // Indexed by int(end), so this order must follow the ending enumerators hit, bust and open.
    // The strings in replays_data depend on these exact words.
    static const char *const names[] = {"hit", "bust", "open"};
    return u"%1:%2:%3"_s.arg(first).arg(periods).arg(QLatin1StringView(names[int(end)]));
}

QStringList planlines(const replay::outcome &out)
{
    QStringList lines;
    // One entry per plan in run order, so comparing two lists checks the count, the order and each
    // ending at once.
    for (const replay::planresult &p : out.plans)
        lines.append(planline(p.first, p.periods, p.end));
    return lines;
}

} // namespace

// Each slot is one Qt Test function. A *_data slot feeds rows to the slot of the same name, and
// init and cleanup wrap every test function.
class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    // A fresh Tquietseams for each test function, so nothing set up by one test carries into the
    // next.
    void init() { m_seams.emplace(); }
    // Released after every test, which leaves the optional empty for the next init to emplace
    // again.
    void cleanup() { RELEASESEAMS(m_seams); }

    void thetablesthefixturesuse();
    void replays_data();
    void replays();
    void money();
    void bankroll_data();
    void bankroll();
    void drawdown();
    void prepares_data();
    void prepares();
    void thelongestbeyondthecap();
    void refuses_data();
    void refuses();
    void readsmoneyasplayerswriteit();
    void thesummaryneverflatters();
    void jsonwriteswholefigureswhole();
    void thetableofplanssortsandfilters();
    void takesthenegativeamountstheplannertakes();
    void thesummaryopenswiththerisk();
    void moneyreads_data();
    void moneyreads();
    void labelsstaytext();
    void csvkeepsformulasout();
    void jsoncarrieseverykey();
    void nothingtobeton();
    void countslengthsasseen();
    void lengthbars_data();
    void lengthbars();
    void thechartkeepseverydip();
    void cancels();
    // Reuses the main-window rows, so both equivalence checks cover the same histories: two kinds
    // times two modes times two seeds, eight rows.
    void equalsaskingtherulesateverydraw_data() { equalsdrivingthemainwindow_data(); }
    void equalsaskingtherulesateverydraw();
    void equalsdrivingthemainwindow_data();
    void equalsdrivingthemainwindow();

private:
    // Optional so it can be built in init and released in cleanup rather than living as long as
    // the test object.
    std::optional<Tquietseams> m_seams;
};

void TestReplay::thetablesthefixturesuse()
{
    // Worked out by hand from the planner's rule (the smallest multiple whose
    // profit rate reaches 20 %).
    const plancalc::plantabletype two = tableof(500, 5), three = tableof(250, 2);
    // Splits the table's rows into three columns so each column compares as one list.
    QList<qint64> multiples, stakes, prizes;
    for (const plancalc::planrow &row : two) {
        multiples.append(row[plancalc::multiplecolumn]);
        stakes.append(row[plancalc::stakecolumn]);
        prizes.append(row[plancalc::prizecolumn]);
    }
    // Row 4 traced: multiple 10 would stake 4000 + 5000 = 9000 for a 10400 prize, a 15.6 % rate.
    // Multiple 11 stakes 9500 for 11440, a 1940 profit, 20.4 %, so 11 is the smallest that reaches
    // 20 %.
    QCOMPARE(multiples, (QList<qint64>{1, 2, 5, 11, 26}));
    // Each stake is the multiple times 500 and each prize the multiple times 1040; for example 26
    // × 500 = 13000 and 26 × 1040 = 27040.
    QCOMPARE(stakes, (QList<qint64>{500, 1000, 2500, 5500, 13000}));
    QCOMPARE(prizes, (QList<qint64>{1040, 2080, 5200, 11440, 27040}));
    // With a 250 stake, row 2 at multiple 1 stakes 250 + 250 = 500 in all against a 1040 prize.
    // That is a 540 profit, 108 %, so multiple 1 is enough.
    QCOMPARE(three[1][plancalc::multiplecolumn], qint64(1));
    // Against a cap of 80 periods, the longest feasible table is 11 rows for a 500 stake and 29
    // for 250. prepares() and the refusal messages repeat these counts.
    QCOMPARE(plancalc::longestfeasible({0, 20, 500, 1040, 0}, 80), qint64(11));
    QCOMPARE(plancalc::longestfeasible({0, 20, 250, 1040, 0}, 80), qint64(29));
}

void TestReplay::replays_data()
{
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("days");
    QTest::addColumn<QStringList>("plans");
    // The five-draw sequence that most worked cases below start from.
    const QStringList worked{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s};
    // The main window's worked sequence: 百十位奇偶, 偶奇, 十个位奇奇, 百十位偶奇, then 412 hits.
    QTest::newRow("two positions, a hit at the fourth period") << worked << 0 << 0 << qint64(5)
                                                               << QStringList{u"1:4:hit"_s};
    // Three misses bust; the next plan starts from 258 (百十位偶奇), which 412 hits.
    QTest::newRow("two positions, a bust and then a hit") << worked << 0 << 0 << qint64(3)
                                                          << QStringList{u"1:3:bust"_s, u"4:1:hit"_s};
    // Only three draws: 385 starts the plan and its two bets both miss, so it neither hits nor
    // busts and stays open after 2 periods.
    QTest::newRow("two positions, an open plan") << worked.mid(0, 3) << 0 << 0 << qint64(5)
                                                 << QStringList{u"1:2:open"_s};
    // 百十位小大 from 385, which 472 hits; 百十位小大 again from 472, which 391 hits.
    QTest::newRow("two positions, big/small") << QStringList{u"385"_s, u"472"_s, u"391"_s} << 0 << 1 << qint64(5)
                                              << QStringList{u"1:1:hit"_s, u"2:1:hit"_s};
    // 百十个位奇偶奇 from 385 472; 390 misses; 偶奇偶 from 472 390, which 816 hits.
    // The next plan is made from 390 and 816 (奇奇偶), which 130 hits at once.
    QTest::newRow("three positions") << QStringList{u"385"_s, u"472"_s, u"390"_s, u"816"_s, u"130"_s} << 1 << 0
                                     << qint64(2) << QStringList{u"2:2:hit"_s, u"4:1:hit"_s};
    // Differs from the row before only in 817 for 816. That turns the hit at the second period
    // into a bust under this two-period table.
    QTest::newRow("three positions, a bust") << QStringList{u"385"_s, u"472"_s, u"390"_s, u"817"_s, u"130"_s} << 1
                                             << 0 << qint64(2) << QStringList{u"2:2:bust"_s, u"4:1:hit"_s};
}

void TestReplay::replays()
{
    QFETCH(QStringList, draws);
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(qint64, days);
    QFETCH(QStringList, plans);
    // Two positions use a 500 stake and three positions 250, the same stakes prepare picks by
    // default (see prepares).
    const replay::outcome out =
        replay::run(drawsof(draws), {kind(type), planrules::mode(mode)}, tableof(type == 0 ? 500 : 250, days));
    // The whole sequence of plans must match, not just the count of hits.
    QCOMPARE(planlines(out), plans);
    // Every draw after the start is bet on.
    QCOMPARE(out.bets(), qint64(draws.size() - (type == 0 ? 1 : 2)));
}

void TestReplay::money()
{
    const QStringList worked{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s};
    // The hit at period 4: stakes 500 + 1000 + 2500 + 5500, the prize of row 4.
    replay::outcome out = replay::run(drawsof(worked), {}, tableof(500, 5));
    // 500 + 1000 + 2500 + 5500 = 9500 staked over the four periods.
    QCOMPARE(out.plans[0].staked, qint64(9500));
    QCOMPARE(out.plans[0].won, qint64(11440));
    // 11440 − 9500 = 1940.
    QCOMPARE(out.plans[0].result(), qint64(1940));
    // The running result after each bet, with the prize counted at the hitting bet: −500, −1500,
    // −4000, then −4000 − 5500 + 11440 = 1940.
    QCOMPARE(out.running, (std::vector<qint64>{-500, -1500, -4000, 1940}));
    QCOMPARE(out.lowest, qint64(-9500)); // the fourth stake is out before the prize comes in
    QCOMPARE(out.largeststake, qint64(5500));
    // The most cash any single plan needed: the whole 9500 of the only plan.
    QCOMPARE(out.largestplancash, qint64(9500));
    QCOMPARE(out.result(), qint64(1940));

    // A bust loses rows 1 to 3; the next plan hits at once.
    out = replay::run(drawsof(worked), {}, tableof(500, 3));
    // The bust costs rows 1 to 3: 500 + 1000 + 2500 = 4000.
    QCOMPARE(out.plans[0].staked, qint64(4000));
    QCOMPARE(out.plans[0].won, qint64(0));
    // The second plan stakes 500 and wins 1040 at once: a 540 result.
    QCOMPARE(out.plans[1].result(), qint64(540));
    QCOMPARE(out.staked, qint64(4500));
    QCOMPARE(out.won, qint64(1040));
    // −4000 after the bust, then −4000 + 540 = −3460.
    QCOMPARE(out.running, (std::vector<qint64>{-500, -1500, -4000, -3460}));
    // −4000 − 500, reached when the next stake is paid before its 1040 prize comes in.
    QCOMPARE(out.lowest, qint64(-4500));
    QCOMPARE(out.hits, qint64(1));
    QCOMPARE(out.busts, qint64(1));
    // Only the bust plan's 4000; the hitting plan needed 500.
    QCOMPARE(out.largestplancash, qint64(4000));

    // An open plan counts its stakes but no ending; the summary names its next bet.
    const history::parsed open = history::parse(worked.mid(0, 3).join(u'\n').toUtf8());
    const replay::runinfo info = infoof(u"500"_s, u"5"_s);
    // Runs with the prepared info, so the summary below sees the same table and settings that the
    // run used.
    out = replay::run(open.history, info.how, info.table);
    // 385 starts the plan, and 472 and 391 are its two bets: 500 + 1000 = 1500 staked.
    QVERIFY(out.open());
    QCOMPARE(out.open()->staked, qint64(1500));
    // An open plan is not finished, so there is no longest finished plan either.
    QCOMPARE(out.finished(), qint64(0));
    QVERIFY(!out.longest());
    // The summary takes the parsed history, the run settings and the outcome together.
    const QStringList summary = replay::summarylines({open, info, out});
    QVERIFY2(summary.contains(u"未结束的计划：已投2期，投入1,500元；下一期是它的第3期，倍数5，投注2,500元"_s),
             qPrintable(summary.join(u'\n')));
    QVERIFY(summary.contains(u"资金：总投入1,500元，总奖金0元，总盈亏-1,500元"_s));
}

void TestReplay::bankroll_data()
{
    QTest::addColumn<qint64>("bankroll");
    QTest::addColumn<qint64>("atbet");  // 0: never ran out
    QTest::addColumn<qint64>("result"); // the running result where it stopped, or at the end
    // For a bankroll of 500, bet 1 leaves 500 − 500 = 0, which is short of bet 2's 1000. The run
    // stops at bet 2 with −500, and plan 1 is left open after one period.
    QTest::addColumn<QStringList>("plans");
    // The worked sequence stakes 500, 1000, 2500, 5500 and hits at the fourth.
    QTest::newRow("enough for the whole plan") << qint64(9500) << qint64(0) << qint64(1940) << QStringList{u"1:4:hit"_s};
    // 9499 + (-4000) = 5499 < 5500: the fourth stake cannot be paid.
    QTest::newRow("one short of the fourth stake") << qint64(9499) << qint64(4) << qint64(-4000)
                                                   << QStringList{u"1:3:open"_s};
    // Short of the first stake is refused before the run (see refuses()).
    QTest::newRow("exactly the first stake") << qint64(500) << qint64(2) << qint64(-500) << QStringList{u"1:1:open"_s};
}

void TestReplay::bankroll()
{
    QFETCH(qint64, bankroll);
    QFETCH(qint64, atbet);
    QFETCH(qint64, result);
    QFETCH(QStringList, plans);
    const QStringList worked{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s};
    const history::parsed read = history::parse(worked.join(u'\n').toUtf8());
    // The bankroll goes in as text a user would type, so it passes through prepare's money
    // reading.
    const replay::runinfo info = infoof(u"500"_s, u"5"_s, QString::number(bankroll));
    const replay::outcome out = replay::run(read.history, info.how, info.table, info.bankroll);
    QCOMPARE(planlines(out), plans);
    // broke is set exactly when the money ran out.
    QCOMPARE(out.broke.has_value(), atbet > 0);
    if (atbet > 0) {
        QCOMPARE(out.broke->bet, atbet);
        QCOMPARE(out.broke->result, result);
        // The stake it could not pay is the table's stake at the plan period it reached. period
        // counts from 1, hence the −1.
        QCOMPARE(out.broke->stake, tableof(500, 5)[size_t(out.broke->period - 1)][plancalc::stakecolumn]);
        QCOMPARE(out.bets(), atbet - 1); // the table ends there
        const QStringList summary = replay::summarylines({read, info, out});
        const QString stop = u"■ 本金用完：第"_s + QString::number(atbet) + u"次投注（开奖"_s
                             + read.history.name(out.broke->draw) + u"，计划第"_s;
        // Only the start of the stop line is fixed, up to the plan period. The draw's name comes
        // from the history, so any label works.
        QVERIFY2(std::any_of(summary.begin(), summary.end(), [&](const QString &line) { return line.startsWith(stop); }),
                 qPrintable(summary.join(u'\n')));
    } else {
        // When the money never ran out, the final result is the whole plan's 1940.
        QCOMPARE(out.result(), result);
    }
}

void TestReplay::drawdown()
{
    // 305 hits 百十位奇偶 at once (+540); the plan made from 305 is the same, so
    // the worked sequence follows: a bust of three (500 + 1000 + 2500), then a
    // hit whose stake is out before its prize. The fall from the peak 540 to
    // -3960 is 4500, while the lowest point is -3960.
    const QStringList draws{u"385"_s, u"305"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s};
    // A three-period table makes 472, 391 and 258 a bust of the plan started from 305.
    const replay::outcome out = replay::run(drawsof(draws), {}, tableof(500, 3));
    QCOMPARE(planlines(out), (QStringList{u"1:1:hit"_s, u"2:3:bust"_s, u"5:1:hit"_s}));
    // The running result: 540, 540 − 500 = 40, 40 − 1000 = −960, −960 − 2500 = −3460, then −3460 −
    // 500 + 1040 = −2920.
    QCOMPARE(out.running, (std::vector<qint64>{540, 40, -960, -3460, -2920}));
    // −3460 − 500, reached when the last plan's stake is paid before its prize.
    QCOMPARE(out.lowest, qint64(-3960));
    // The drawdown is measured from the peak of 540, not from zero: 540 − (−3960) = 4500.
    QCOMPARE(out.drawdown, qint64(4500));
    QCOMPARE(out.deepest, qint64(3));
}

void TestReplay::prepares_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("days");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("longest");
    // An empty period box means the longest table the settings allow.
    QTest::newRow("two positions, the longest") << 0 << QString() << qint64(11) << qint64(11);
    QTest::newRow("three positions, the longest") << 1 << QString() << qint64(29) << qint64(29);
    QTest::newRow("a shorter count") << 0 << u"5"_s << qint64(5) << qint64(11);
}

void TestReplay::prepares()
{
    QFETCH(int, type);
    QFETCH(QString, days);
    QFETCH(qint64, used);
    QFETCH(qint64, longest);
    replay::request given;
    given.how.type = kind(type);
    given.periods = days;
    // Only kind and periods are set; every other field comes from prepare's defaults.
    const replay::runinfo info = std::get<replay::runinfo>(replay::prepare(given));
    // The default first stake depends on the kind: 500 for two positions, 250 for three.
    QCOMPARE(info.in.inofsin, qint64(type == 0 ? 500 : 250));
    QCOMPARE(info.in.days, used);
    QCOMPARE(info.longest, longest);
    QCOMPARE(qint64(info.table.size()), used);
    // The prepared table is exactly what the planner gives for the same stake and period count.
    QCOMPARE(info.table, tableof(info.in.inofsin, used));
    QVERIFY(!info.bankroll);
    // With no box filled, the simulation count defaults to 10000 and there is no bankroll.
    QCOMPARE(info.simulations, qint64(10000));
}

void TestReplay::thelongestbeyondthecap()
{
    // No profit asked: the table goes on well past 80 periods, and a count past
    // 80 is measured against the table's real end, not against 80.
    replay::request given;
    // With a profit of 0, each row only has to cover the stakes so far, so the table runs much
    // longer than with 20.
    given.profit = u"0"_s;
    given.stake = u"100"_s;
    given.periods = u"90"_s;
    const replay::runinfo info = std::get<replay::runinfo>(replay::prepare(given));
    QVERIFY2(info.longest >= 90, qPrintable(QString::number(info.longest)));
    plancalc::inputs in = info.in;
    // longest is the exact boundary: decide accepts that many periods and answers toolarge for one
    // more.
    in.days = info.longest;
    QCOMPARE(plancalc::decide(in).outcome, plancalc::verdict::table);
    in.days = info.longest + 1;
    QCOMPARE(plancalc::decide(in).outcome, plancalc::verdict::toolarge);
    given.periods = QString::number(info.longest + 1);
    // Asking one past the boundary is refused with no field attached, and the message names the
    // longest.
    const replay::refusal no = std::get<replay::refusal>(replay::prepare(given));
    QCOMPARE(no.text, u"按这些设置所需倍数太大，最多可投注"_s + QString::number(info.longest) + u"期。"_s);
}

void TestReplay::refuses_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field"); // -1: no field
    QTest::addColumn<QString>("message");
    // Each row fills one box and expects the field it blames (or none) and the message.
    QTest::newRow("stake 0") << u"stake"_s << u"0"_s << int(replay::field::stake) << u"必须是大于0的整数"_s;
    QTest::newRow("prize 0") << u"prize"_s << u"0"_s << int(replay::field::prize) << u"必须是大于0的整数"_s;
    QTest::newRow("loss not a number") << u"loss"_s << u"1O"_s << int(replay::field::loss) << u"必须是整数"_s;
    QTest::newRow("profit not a number") << u"profit"_s << u"2O"_s << int(replay::field::profit) << u"必须是整数"_s;
    // The most these settings allow, not the most any plan may have.
    QTest::newRow("periods 0") << u"periods"_s << u"0"_s << int(replay::field::periods) << u"必须是1到11之间的整数"_s;
    // A million and one periods gets the same message as 0. The range it names is bounded by the
    // 11 these settings allow.
    QTest::newRow("periods too many to lay out") << u"periods"_s << u"1000001"_s << int(replay::field::periods)
                                                 << u"必须是1到11之间的整数"_s;
    // 100 is less than the 500 first stake.
    QTest::newRow("a bankroll short of the first stake") << u"bankroll"_s << u"100"_s << int(replay::field::bankroll)
                                                         << u"至少要够第1期的投注500元"_s;
    // "5,00" does not group digits by three, so it reads as no number at all.
    QTest::newRow("money in a bad form") << u"stake"_s << u"5,00"_s << int(replay::field::stake)
                                         << u"必须是大于0的整数"_s;
    // 12 is past the 11 feasible periods, so the refusal concerns the settings as a whole and
    // names no field.
    QTest::newRow("periods beyond the table") << u"periods"_s << u"12"_s << -1
                                              << u"按这些设置所需倍数太大，最多可投注11期。"_s;
    // A profit so large that not even the first period can reach it.
    QTest::newRow("no period at all") << u"profit"_s << u"500000"_s << -1
                                      << u"按这些设置所需倍数太大，一期也无法投注。"_s;
    QTest::newRow("bankroll 0") << u"bankroll"_s << u"0"_s << int(replay::field::bankroll) << u"必须是大于0的整数"_s;
    QTest::newRow("too many simulations") << u"simulations"_s << u"1000001"_s << int(replay::field::simulations)
                                          << u"必须是0到1000000之间的整数"_s;
    QTest::newRow("negative seed") << u"seed"_s << u"-5"_s << int(replay::field::seed) << u"必须是不小于0的整数"_s;
}

void TestReplay::refuses()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(QString, message);
    replay::request given;
    // boxes and names must keep the same order, because a name's index in the list picks the
    // pointer to fill.
    QString *boxes[] = {&given.loss, &given.profit, &given.stake, &given.prize, &given.periods, &given.bankroll,
                        &given.simulations, &given.seed};
    const QStringList names{u"loss"_s, u"profit"_s, u"stake"_s, u"prize"_s, u"periods"_s, u"bankroll"_s,
                            u"simulations"_s, u"seed"_s};
    *boxes[names.indexOf(box)] = text;
    // Only one box differs from the defaults, so the refusal must come from that box.
    const std::variant<replay::runinfo, replay::refusal> prepared = replay::prepare(given);
    QVERIFY(std::holds_alternative<replay::refusal>(prepared));
    const replay::refusal &no = std::get<replay::refusal>(prepared);
    // what is empty for refusals not tied to a box, and −1 stands for that case.
    QCOMPARE(no.what ? int(*no.what) : -1, field);
    QCOMPARE(no.text, message);
}

void TestReplay::readsmoneyasplayerswriteit()
{
    // Each text with the value it must read as; nullopt means refused.
    const struct
    {
        QString text;
        std::optional<qint64> value;
    } cases[] = {
        {u"100000"_s, 100000},  {u"100,000"_s, 100000},    {u"1,234,567"_s, 1234567}, {u"10万"_s, 100000},
        {u"1.5万"_s, 15000},    {u"2亿元"_s, 200000000},   {u" 500元 "_s, 500},       {u"-2,000"_s, -2000},
        {u"1，000"_s, 1000},    {u"10,00"_s, std::nullopt}, {u"1000,000"_s, std::nullopt},
        {u"1.5"_s, std::nullopt}, {u"1.00001万"_s, std::nullopt}, {u",100"_s, std::nullopt}, {u"万"_s, std::nullopt},
        {u"99999999999亿"_s, std::nullopt}, {u"5O0"_s, std::nullopt},
    };
    // Commas group digits by three, and the full-width comma counts too. 万 multiplies by 10000 and
    // 亿 by 100000000, and spaces and a trailing 元 are dropped. A value that is not whole (1.00001万
    // = 10000.1) or that overflows qint64 (99999999999亿, about 10^19) reads as none.
    for (const auto &c : cases)
        QVERIFY2(replay::moneyof(c.text) == c.value, qPrintable(c.text));
    replay::request given;
    // prepare accepts the same forms: the loss text lands in in.prekui and the bankroll in
    // bankroll.
    given.loss = u"1,000"_s;
    given.bankroll = u"10万"_s;
    const replay::runinfo info = std::get<replay::runinfo>(replay::prepare(given));
    QCOMPARE(info.in.prekui, qint64(1000));
    QCOMPARE(info.bankroll, std::optional<qint64>(100000));
}

// Whatever table the planner window makes, the replay runs with.
void TestReplay::takesthenegativeamountstheplannertakes()
{
    // Tries a negative loss and a negative profit; each must be accepted.
    for (const auto &[loss, profit] : {std::pair{u"-100"_s, u"20"_s}, std::pair{u"0"_s, u"-10"_s}}) {
        replay::request given;
        given.loss = loss;
        given.profit = profit;
        given.periods = u"5"_s;
        const auto prepared = replay::prepare(given);
        // On a refusal, fail with its text so the reason is visible.
        if (const replay::refusal *no = std::get_if<replay::refusal>(&prepared))
            QFAIL(qPrintable(no->text));
        const replay::runinfo &info = std::get<replay::runinfo>(prepared);
        // Builds the planner's inputs by hand, with stake 500, prize 1040 and 5 days, from the
        // same loss and profit.
        plancalc::inputs in{};
        in.prekui = loss.toLongLong();
        in.lirun = profit.toLongLong();
        in.inofsin = 500;
        in.outofsin = 1040;
        in.days = 5;
        QCOMPARE(info.table, plancalc::decide(in).table);
    }
}

void TestReplay::thesummaryopenswiththerisk()
{
    // Draws that end in profit with no plan open, cut after the last hit: still
    // the cost of one bust first.
    const replay::runinfo info = infoof(u"500"_s, QString());
    replay::outcome out;
    QStringList draws;
    // Tries seeds from 40 upward until a history ends with at least one finished plan, no bust and
    // no open plan.
    for (quint32 seed = 40; out.finished() == 0 || out.busts > 0 || out.open(); ++seed) {
        draws = randomdraws(seed, 40);
        // Drops the last draw until the run ends with no plan open, that is just after a hit. If
        // none is found, the outer loop moves to the next seed.
        for (; !draws.isEmpty(); draws.removeLast()) {
            out = replay::run(history::parse(draws.join(u'\n').toUtf8()).history, info.how, info.table);
            if (!out.open() && out.finished() > 0)
                break;
        }
    }
    const history::parsed read = history::parse(draws.join(u'\n').toUtf8());
    const std::vector<replay::summaryline> lines = replay::summary({read, info, out});
    QVERIFY(lines.size() > 3);
    // The chosen run made a profit, yet the risk lines below still come first.
    QVERIFY(out.result() > 0);
    QCOMPARE(lines[0].text, u"开奖号码是随机的：每投入100元平均收回52元"_s);
    QVERIFY(lines[0].strong);
    // 3,951,000 is the sum of all 11 stakes of the default 500 table. Rows 6 to 11 take multiples
    // 62, 146, 345, 816, 1929 and 4559, bringing the 22500 of five rows up to 3951000.
    QVERIFY2(lines[1].text.startsWith(u"一个计划11期全部未中即爆仓，亏损3,951,000元"_s), qPrintable(lines[1].text));
    QVERIFY(lines[1].strong);
    // The third line gives the per-plan average and refers to this history.
    QVERIFY2(lines[2].text.startsWith(u"按概率平均每个计划盈亏约-"_s), qPrintable(lines[2].text));
    QVERIFY(lines[2].text.contains(u"本段历史"_s));
    // The plain lines mark what stands out.
    QVERIFY(replay::summarylines({read, info, out}).first().startsWith(u"■ "_s));
}

// A run that lost, ran out of money or has a losing plan open says so first,
// and its first lines show no profit; the simulated chance of running out
// comes right after the risk.
void TestReplay::thesummaryneverflatters()
{
    // lost counts losing runs, and broke those of them that ran out of money.
    int lost = 0, broke = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        const QStringList draws = randomdraws(quint32(seed), 300);
        const history::parsed read = history::parse(draws.join(u'\n').toUtf8());
        // A 200000 bankroll is far below the 3,951,000 a full bust costs, so some seeds run out.
        const replay::runinfo info = infoof(u"500"_s, QString(), u"200000"_s);
        const replay::outcome out = replay::run(read.history, info.how, info.table, info.bankroll);
        simulate::setup setup = replay::simulationof(info, read.history);
        // 200 runs keep 40 simulations quick; the check only needs the simulation line to be
        // present.
        setup.runs = 200;
        const simulate::result sim = simulate::run(setup);
        const std::vector<replay::summaryline> lines = replay::summary({read, info, out, &sim});
        const replay::planresult *open = out.open();
        // A run counts as losing if its total is below zero, it ran out of money, or its open plan
        // is behind.
        const bool losing = out.result() < 0 || out.broke || (open && open->result() < 0);
        const QString first = lines[0].text;
        // The first line opens with the run's total exactly for losing runs.
        QCOMPARE(first.startsWith(u"本次回测总盈亏"_s), losing);
        if (!losing)
            continue;
        ++lost;
        broke += out.broke.has_value();
        QVERIFY(lines[0].strong);
        // The point where the money ran out is mentioned only when it did.
        QCOMPARE(first.contains(u"本金在第"_s), out.broke.has_value());
        // None of the first four lines may show a positive approximate figure.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!lines[size_t(i)].text.contains(u"约+"_s), qPrintable(lines[size_t(i)].text));
        // The fifth line is the simulated share of runs that ran out, right after the risk lines.
        QVERIFY2(lines[4].text.startsWith(u"按随机开奖模拟200次，本金用完的比例"_s), qPrintable(lines[4].text));
    }
    // The seeds cover both kinds of loss.
    QVERIFY(lost > 0 && broke > 0);
}

// No figure carries the rounding of its sums: 2759.0000000000146 or 2758.9999999999.
void TestReplay::jsonwriteswholefigureswhole()
{
    // A long history gives many sums in the output.
    const QStringList draws = randomdraws(7, 2000);
    const history::parsed read = history::parse(draws.join(u'\n').toUtf8());
    // Matches a decimal with seven 0s or seven 9s in a row, ending at a comma or newline, as a
    // rounded double sum would print.
    const QRegularExpression rounding(u"\\.\\d*(0000000|9999999)\\d*[,\\n]"_s);
    for (const QString &stake : {u"500"_s, u"700"_s}) {
        const replay::runinfo info = infoof(stake, QString(), u"5000000"_s);
        const replay::outcome out = replay::run(read.history, info.how, info.table, info.bankroll);
        simulate::setup setup = replay::simulationof(info, read.history);
        setup.runs = 1000;
        const simulate::result sim = simulate::run(setup);
        // The JSON bytes are decoded as UTF-8 before matching.
        const QString json = QString::fromUtf8(replay::json({read, info, out, &sim}));
        QVERIFY2(!rounding.match(json).hasMatch(), qPrintable(rounding.match(json).captured()));
    }
}

// The table of plans needs no widget: it sorts every column by its figures and
// shows the busts alone.
void TestReplay::thetableofplanssortsandfilters()
{
    const QStringList draws = randomdraws(11, 600);
    const history::parsed read = history::parse(draws.join(u'\n').toUtf8());
    const replay::runinfo info = infoof(u"500"_s, QString());
    const replay::outcome out = replay::run(read.history, info.how, info.table);
    // Seed 11 over 600 draws must give at least one bust, or the filter below would check nothing.
    QVERIFY(out.busts > 0);
    replay::Tplanmodel model;
    // The model takes the history and outcome by pointer, and show(nullptr, nullptr) below empties
    // it.
    model.show(&read.history, &out);
    QCOMPARE(model.rowCount(), int(out.plans.size()));
    QCOMPARE(model.columnCount(), replay::tablecolumns);
    const int result = int(replay::tablecolumn::result);
    model.sort(result, Qt::AscendingOrder);
    // The cells are money text ending in 元. Removing it lets moneyof read the grouped figure, so
    // rows compare as numbers, not strings.
    for (int row = 1; row < model.rowCount(); ++row)
        QVERIFY(replay::moneyof(model.index(row - 1, result).data().toString().remove(u'元'))
                <= replay::moneyof(model.index(row, result).data().toString().remove(u'元')));
    // A bust loses every stake of a full table, while each hitting row meets the profit rate, so
    // the lowest result is a bust.
    QVERIFY(model.isbust(0)); // the worst result is a bust
    // Filtering leaves exactly the bust plans.
    model.setbustsonly(true);
    QCOMPARE(model.rowCount(), int(out.busts));
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(model.isbust(row));
    model.show(nullptr, nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void TestReplay::moneyreads_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("axis");
    QTest::newRow("zero") << qint64(0) << u"0元"_s << u"0"_s;
    QTest::newRow("hundreds") << qint64(-500) << u"-500元"_s << u"-500"_s;
    // On the axis, 3951000 / 10000 = 395.1, written with 万.
    QTest::newRow("thousands") << qint64(3951000) << u"3,951,000元"_s << u"395.1万"_s;
    QTest::newRow("ten thousand") << qint64(10000) << u"10,000元"_s << u"1万"_s;
    // −40000000000 / 100000000 = −400, written with 亿.
    QTest::newRow("billions") << qint64(-40000000000) << u"-40,000,000,000元"_s << u"-400亿"_s;
    // 9223372036854775807 / 10^8 = 92233720368.547…, shown to two places as .55.
    QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << u"9,223,372,036,854,775,807元"_s
                                 << u"92233720368.55亿"_s;
    // The most negative qint64 still prints in full, with its sign.
    QTest::newRow("the smallest") << std::numeric_limits<qint64>::min() << u"-9,223,372,036,854,775,808元"_s
                                  << u"-92233720368.55亿"_s;
}

void TestReplay::moneyreads()
{
    QFETCH(qint64, value);
    QFETCH(QString, money);
    QFETCH(QString, axis);
    // The money text groups digits by three and ends in 元; the axis text takes a double.
    QCOMPARE(replay::moneytext(value), money);
    QCOMPARE(replay::axistext(double(value)), axis);
}

void TestReplay::labelsstaytext()
{
    // A label that looks like a placeholder is shown as it was written.
    const history::parsed read = history::parse(QByteArray("%1期 385\n%L2 472\n%3 391\n%4 258\n%5 412\n"));
    const replay::runinfo info = infoof(u"500"_s, u"5"_s);
    const replay::outcome out = replay::run(read.history, info.how, info.table);
    const QString summary = replay::summarylines({read, info, out}).join(u'\n');
    // The plan starts at %1期 385, bets first at %L2 and hits at %5: four periods.
    QVERIFY2(summary.contains(u"最长计划：4期（%L2至%5）"_s), qPrintable(summary));
    // cellof gives the text of one table cell by plan row and column.
    QCOMPARE(replay::cellof(read.history, out, 0, replay::tablecolumn::first), u"%L2 472"_s);
    QCOMPARE(replay::cellof(read.history, out, 0, replay::tablecolumn::ending), u"中出于%5 412"_s);
}

void TestReplay::csvkeepsformulasout()
{
    // The labels start with =, -, @ and +, which spreadsheets read as the start of a formula.
    const history::parsed read = history::parse(QByteArray("a 385\n=1+1 472\n-2 391\n@x 258\n+3 412\n"));
    const replay::runinfo info = infoof(u"500"_s, u"5"_s);
    const replay::outcome out = replay::run(read.history, info.how, info.table, std::nullopt);
    // One plan, hitting at its fourth period, so there is a header and a single row. The leading
    // label gets an apostrophe, while the ending cell starts with other text and needs none.
    const QList<QByteArray> lines = replay::csvlines(read.history, out);
    QCOMPARE(lines.size(), 2);
    // A UTF-8 byte order mark comes before the header.
    QCOMPARE(lines[0], QByteArray("\xEF\xBB\xBF") + u"编号,首期开奖,期数,结果,投入,奖金,盈亏"_s.toUtf8());
    // Number cells stay numbers; the labels cannot run as formulas.
    QCOMPARE(lines[1], u"1,'=1+1 472,4,中出于+3 412,9500,11440,1940"_s.toUtf8());
}

void TestReplay::jsoncarrieseverykey()
{
    // The worked five draws and then 385 again, so a second plan opens after the hit and bets
    // once.
    const QStringList worked{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s, u"385"_s};
    const history::parsed read = history::parse(worked.join(u'\n').toUtf8());
    // A 20000 bankroll covers the 9500 plan and the open plan's 500, so it is never exhausted.
    const replay::runinfo info = infoof(u"500"_s, u"5"_s, u"20000"_s);
    const replay::outcome out = replay::run(read.history, info.how, info.table, info.bankroll);
    const QJsonObject json = QJsonDocument::fromJson(replay::json({read, info, out})).object();
    const QStringList keys{u"draws"_s, u"bets"_s, u"type"_s, u"mode"_s, u"positions"_s, u"reversed"_s, u"order"_s,
                           u"settings"_s, u"plans"_s, u"money"_s, u"open_plan"_s, u"bankroll"_s, u"odds"_s,
                           u"simulation"_s, u"skipped"_s, u"columns"_s, u"padded"_s, u"digits"_s, u"gaps"_s,
                           u"workbook"_s};
    // Exactly these keys, no more and no fewer.
    QCOMPARE(QStringList(json.keys()).size(), keys.size());
    for (const QString &key : keys)
        QVERIFY2(json.contains(key), qPrintable(key));
    QCOMPARE(json[u"draws"_s].toInteger(), 6);
    QCOMPARE(json[u"bets"_s].toInteger(), 5);
    // Two positions (kind index 0) is written as 2.
    QCOMPARE(json[u"type"_s].toInteger(), 2);
    QCOMPARE(json[u"mode"_s].toString(), u"oddeven"_s);
    QCOMPARE(json[u"positions"_s].toString(), u"back"_s);
    QCOMPARE(json[u"order"_s].toString(), u"file"_s);
    const QJsonObject settings = json[u"settings"_s].toObject();
    QCOMPARE(settings[u"periods"_s].toInteger(), 5);
    // longest is 11 even though only 5 periods are used.
    QCOMPARE(settings[u"longest"_s].toInteger(), 11);
    QCOMPARE(settings[u"bankroll"_s].toInteger(), 20000);
    const QJsonObject money = json[u"money"_s].toObject();
    // 9500 for the first plan plus 500 for the open plan's one bet.
    QCOMPARE(money[u"staked"_s].toInteger(), 10000);
    // 1940 − 500.
    QCOMPARE(money[u"result"_s].toInteger(), 1440);
    // A full five-period bust: 500 + 1000 + 2500 + 5500 + 13000 = 22500.
    QCOMPARE(money[u"bust_cost"_s].toInteger(), 22500);
    QCOMPARE(money.keys().size(), 8);
    const QJsonObject open = json[u"open_plan"_s].toObject();
    // The open plan has bet once, so next comes period 2 at multiple 2.
    QCOMPARE(open[u"next_period"_s].toInteger(), 2);
    QCOMPARE(open[u"next_multiple"_s].toInteger(), 2);
    QCOMPARE(json[u"bankroll"_s].toObject()[u"exhausted"_s].toBool(), false);
    QVERIFY(json[u"bankroll"_s].toObject()[u"at_bet"_s].isNull());
    // The same 52 per 100 as the summary's first line.
    QCOMPARE(json[u"odds"_s].toObject()[u"return_per_100"_s].toDouble(), 52.0);
    // Without a simulation its keys are null.
    const QJsonObject simulation = json[u"simulation"_s].toObject();
    // No simulation was passed to json, so its nine keys are present but null.
    QCOMPARE(simulation.keys().size(), 9);
    for (const QString &key : simulation.keys())
        QVERIFY2(simulation[key].isNull(), qPrintable(key));
}

void TestReplay::nothingtobeton()
{
    // One draw starts a two-position plan but bets on nothing; three positions need two.
    for (const QStringList &draws : {QStringList(), QStringList{u"385"_s}})
        QVERIFY(replay::run(drawsof(draws), {}, tableof(500, 5)).plans.empty());
    QVERIFY(replay::run(drawsof({u"385"_s, u"472"_s}), {kind::three, mode::oddeven}, tableof(250, 5)).plans.empty());
    // With two draws, the first starts a plan and the second is its one bet.
    QCOMPARE(replay::run(drawsof({u"385"_s, u"472"_s}), {}, tableof(500, 5)).plans.size(), size_t(1));
}

void TestReplay::countslengthsasseen()
{
    const QStringList worked{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s};
    // A three-period table, so the worked draws bust once and then hit.
    const replay::runinfo info = infoof(u"500"_s, u"3"_s);
    const replay::outcome out = replay::run(drawsof(worked), info.how, info.table);
    // Plans of each length as seen: a bust at 3, then a hit at 1.
    QCOMPARE(replay::observedlengths(out, 3), (std::vector<qint64>{1, 0, 1}));
    QCOMPARE(out.finished(), qint64(2));
    // The longest finished plan is the bust's 3 periods.
    QCOMPARE(out.longest()->periods, 3);
}

void TestReplay::lengthbars_data()
{
    QTest::addColumn<qint64>("days");
    QTest::addColumn<int>("bars");
    QTest::addColumn<QString>("thirtyfirst"); // the label of bar 31, if any
    // Up to 40 lengths, each gets its own bar.
    QTest::newRow("few lengths, one bar each") << qint64(11) << 11 << QString();
    QTest::newRow("forty") << qint64(40) << 40 << u"31"_s;
    QTest::newRow("forty-one groups the long ones") << qint64(41) << 40 << u"31"_s;
    QTest::newRow("a million") << qint64(1000000) << 40 << u"31-111137"_s;
}

void TestReplay::lengthbars()
{
    QFETCH(qint64, days);
    QFETCH(int, bars);
    QFETCH(QString, thirtyfirst);
    // Plans of length 1, 2, 35, N (hit), N (bust) and an open one.
    replay::outcome out;
    // For 11 days the third length is min(35, 10) = 10. The last two are N, and the second of them
    // becomes the bust below.
    for (const qint64 length : {qint64(1), qint64(2), std::min<qint64>(35, days - 1), days, days})
        out.plans.push_back({0, qint32(length), replay::ending::hit});
    out.plans.back().end = replay::ending::bust;
    // The open plan counts toward no bar's hits; the hits summed below stay at 4.
    out.plans.push_back({0, 3, replay::ending::open});
    // Set by hand, since no run filled this outcome.
    out.hits = 4;
    out.busts = 1;
    // Each length expects 1.0, so the bars' expected values must sum to days.
    const std::vector<double> expected(size_t(days), 1.0);
    const std::vector<replay::lengthbar> got = replay::lengthbars(out, days, expected);
    QCOMPARE(int(got.size()), bars);
    // The bars cover 1 to N without a gap, N alone in the last one.
    qint64 next = 1, hits = 0;
    double total = 0;
    for (const replay::lengthbar &bar : got) {
        QCOMPARE(bar.from, next);
        QVERIFY(bar.to >= bar.from);
        next = bar.to + 1;
        hits += bar.hits;
        total += bar.expected;
    }
    QCOMPARE(next, days + 1);
    QCOMPARE(got.back().from, days);
    QCOMPARE(got.back().hits, qint64(1));
    QCOMPARE(got.back().busts, qint64(1));
    QCOMPARE(hits, qint64(4));
    // An exact double comparison holds, because sums of 1.0 are exact.
    QCOMPARE(total, double(days));
    if (!thirtyfirst.isEmpty())
        QCOMPARE(got[30].label, thirtyfirst);
}

void TestReplay::thechartkeepseverydip()
{
    // A saw-tooth of 10000 bets cycling from 0 to 6.
    std::vector<qint64> running(10000);
    for (size_t i = 0; i < running.size(); ++i)
        running[i] = qint64(i % 7);
    // One extreme low and one extreme high that the thinned line must keep.
    running[4321] = -999;
    running[8765] = 999;
    const std::vector<replay::chartpoint> points = replay::chartline(running, 200);
    // 200 points were asked for, and the check allows up to 202.
    QVERIFY(points.size() <= 202);
    // The first point is bet 0, the origin before any bet.
    QCOMPARE(points.front().bet, qint64(0));
    bool low = false, high = false;
    for (size_t i = 1; i < points.size(); ++i) {
        QVERIFY(points[i].bet > points[i - 1].bet);
        // The point at bet b shows running[b − 1], the result after that bet.
        QCOMPARE(points[i].result, running[size_t(points[i].bet - 1)]);
        low = low || points[i].result == -999;
        high = high || points[i].result == 999;
    }
    QVERIFY(low && high);
    // It ends at the last bet, where the summary's result is.
    QCOMPARE(points.back().bet, qint64(running.size()));
    QCOMPARE(points.back().result, running.back());
    // Two bets plus the origin.
    QCOMPARE(replay::chartline({5, -3}, 200).size(), size_t(3)); // short: every bet
}

void TestReplay::cancels()
{
    QStringList draws;
    // 200000 identical draws, enough that the run is still going when cancelled.
    for (int i = 0; i < 200000; ++i)
        draws.append(u"385"_s);
    // Called with the number of bets done. It returns false once 100000 are done, which stops the
    // run.
    const replay::outcome out = replay::run(drawsof(draws), {}, tableof(500, 5), std::nullopt,
                                            [](qint64 done, qint64) { return done < 100000; });
    QVERIFY(out.cancelled);
    // A full run would bet on every draw after the first, 199999 times.
    QVERIFY(out.bets() < 199999);
}

void TestReplay::equalsaskingtherulesateverydraw()
{
    // The replay looks each answer up once it has one; asked afresh at every
    // draw over a long history, the rules give the same plans.
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(quint32, seed);
    // A long history gives the replay's looked-up answers many chances to differ.
    const QStringList draws = randomdraws(seed, 20000);
    const auto k = kind(type);
    const auto m = planrules::mode(mode);
    // A four-period table. Two positions start betting at draw index 1, three at index 2.
    const qint64 days = 4, start = type == 0 ? 1 : 2;
    QStringList asked;
    // The first plan comes from draw 0 and draw start − 1; for two positions both are draw 0.
    std::optional<planrules::plan> current = planrules::nextplan(k, m, std::nullopt, draws[0], draws[start - 1]);
    qint64 first = start, periods = 0;
    for (qint64 d = start; d < draws.size(); ++d) {
        ++periods;
        // With a current plan, nextplan gives nothing when draw d hits it, and otherwise the plan
        // for the next period.
        std::optional<planrules::plan> next = planrules::nextplan(k, m, current, draws[d - 1], draws[d]);
        // A miss with periods left carries the plan on.
        if (next && periods < days) {
            current = std::move(next);
            continue;
        }
        // No next plan means a hit; otherwise this is the fourth miss, a bust.
        asked.append(planline(first, periods, next ? ending::bust : ending::hit));
        // A new plan from draws d − 1 and d, whose first bet is draw d + 1.
        current = planrules::nextplan(k, m, std::nullopt, draws[d - 1], draws[d]);
        first = d + 1;
        periods = 0;
    }
    // Bets left over at the end form the open plan.
    if (periods > 0)
        asked.append(planline(first, periods, ending::open));
    const replay::outcome out = replay::run(drawsof(draws), {k, m}, tableof(type == 0 ? 500 : 250, days));
    QCOMPARE(planlines(out), asked);
}

void TestReplay::equalsdrivingthemainwindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("seed");
    for (int type = 0; type < 2; ++type)
        for (int mode = 0; mode < 2; ++mode)
            for (quint32 seed : {7u, 2026u})
                QTest::newRow(qPrintable(u"%1 %2 seed %3"_s.arg(replay::kindname(kind(type)),
                                                               replay::modename(planrules::mode(mode)))
                                             .arg(seed)))
                    << type << mode << seed;
}

void TestReplay::equalsdrivingthemainwindow()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(quint32, seed);
    // Short plans bust often, so busts, hits and the open end all occur.
    const qint64 days = 4;
    // Short plans over 300 draws give enough hits and busts for the check at the end.
    const QStringList draws = randomdraws(seed, 300);

    Tfrmmain window;
    // Picks the kind and mode by item index, as the radio groups do.
    findcontrol<Tradiogroup>(&window, "opttype")->setitemindex(type);
    findcontrol<Tradiogroup>(&window, "optmode")->setitemindex(mode);
    auto *second = findcontrol<QLineEdit>(&window, "edtzuijingcode1");
    auto *latest = findcontrol<QLineEdit>(&window, "edtzuijingcode2");
    auto *generate = findcontrol<QPushButton>(&window, "btngencode");
    auto *newplan = findcontrol<QPushButton>(&window, "btnnewjihua");
    const Tstringgrid *log = findcontrol<Tstringgrid>(&window, "grdjihua");
    const qint64 start = type == 0 ? 1 : 2;

    // A new plan from draw d (and, for three positions, the one before it),
    // typed as a user does after "开始新计划".
    const auto beginplan = [&](qint64 d) {
        // Pressing new plan comes first, then typing. Three positions also need the draw before d.
        newplan->click();
        if (type == 1)
            second->setText(draws[d - 1]);
        latest->setText(draws[d]);
        generate->click();
    };
    QStringList pressed;
    qint64 first = start;
    // For two positions this types draw 0; for three, draws 0 and 1.
    beginplan(start - 1);
    for (qint64 d = start; d < draws.size(); ++d) {
        latest->setText(draws[d]);
        generate->click();
        // Only that single exact message counts as a hit.
        const bool hit = takemessagetexts() == QStringList{u"号码已中出，计划结束"_s};
        // The row count minus the header row.
        const qint64 logged = log->rowcount() - 1;
        // After a miss, the grid holds one row more than the periods bet: the next bet. More than
        // days rows therefore means the fourth miss, a bust.
        if (!hit && logged <= days)
            continue;
        // On a hit, logged equals the periods bet; a bust always took days periods.
        pressed.append(planline(first, hit ? logged : days, hit ? ending::hit : ending::bust));
        beginplan(d);
        first = d + 1;
    }
    // The last row is the pending bet, so rowcount − 2 bets were placed. The plan is open only if
    // at least one was.
    if (log->rowcount() - 1 > 1)
        pressed.append(planline(first, log->rowcount() - 2, ending::open));

    const replay::outcome out =
        replay::run(drawsof(draws), {kind(type), planrules::mode(mode)}, tableof(type == 0 ? 500 : 250, days));
    QCOMPARE(planlines(out), pressed);
    // The seeds give enough hits and busts that both kinds of ending were compared.
    QVERIFY(out.hits > 10 && out.busts > 3);
}

// Builds the application and runs every slot. The moc include is needed because Q_OBJECT sits in
// this .cpp.
QTEST_MAIN(TestReplay)
#include "test_replay.moc"
