// The ledger: its entries played through the replay's own plan and money, its
// file kept whole through refusals and kills, and its command line.
#include "replay/odds.h"
#include "replay/replay.h"
#include "track/ledger.h"
#include "track/store.h"
#include "track/summary.h"
#include "tests/checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each draw goes in as the integer toInt gives, so "044" is passed as 44; the second argument is
// always left empty.
history::Thistory historyof(const QStringList &draws)
{
    history::Thistory h;
    for (const QString &d : draws)
        h.appendutf8(d.toInt(), {});
    return h;
}

// Every plan built here reads the back positions. std::get throws if track::setupof returns
// anything but a setup, so a refused request stops the test instead of feeding a bad setup.
track::setup setupof(planrules::kind type, planrules::mode mode, const QString &bankroll = {})
{
    track::setuprequest r;
    r.plan.how = {type, mode, history::positions::back};
    r.plan.bankroll = bankroll;
    return std::get<track::setup>(track::setupof(r));
}

// The setup is held through a shared pointer to const. The entry can open a book, as in Tfed, or
// change the settings mid-ledger, as in settingsonlybetweenplans.
track::entry created(const track::setup &s)
{
    track::entry e;
    e.kind = track::entrykind::settings;
    e.settings = std::make_shared<const track::setup>(s);
    return e;
}

// placed defaults to true, so a draw counts as a bet unless a test passes false.
track::entry drawentry(const QString &draw, bool placed = true)
{
    track::entry e;
    e.kind = track::entrykind::draw;
    e.draw = draw;
    e.placed = placed;
    return e;
}

// Entries live as long as the book that points at them.
struct Tfed
{
    // A deque, because push_back never moves the elements already stored. The book keeps pointing
    // at earlier entries, and a vector's reallocation would move them.
    std::deque<track::entry> entries;
    std::unique_ptr<track::Tbook> book;

    // The settings entry goes in first, and the book is built from that stored element, not from a
    // temporary.
    explicit Tfed(const track::setup &s)
    {
        entries.push_back(created(s));
        book = std::make_unique<track::Tbook>(entries.front());
    }
    // The book is given the copy now held in the deque, which outlives the call.
    void add(track::entry e)
    {
        entries.push_back(std::move(e));
        book->apply(entries.back());
    }
};

// QCOMPARE on failure returns only from this helper and marks the test failed. The calling test
// then runs on. end is compared as an int.
void sameplans(const std::vector<replay::planresult> &a, const std::vector<replay::planresult> &b)
{
    QCOMPARE(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        QCOMPARE(a[k].first, b[k].first);
        QCOMPARE(a[k].periods, b[k].periods);
        QCOMPARE(int(a[k].end), int(b[k].end));
        QCOMPARE(a[k].staked, b[k].staked);
        QCOMPARE(a[k].won, b[k].won);
    }
}

// A file of lines, each ended with LF.
bool writelines(const QString &path, const QStringList &lines)
{
    // Lines are joined with LF and one more LF is added, so {"a","b"} writes "a\nb\n". The result
    // is false if the open fails or write returns -1.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write((lines.join(u'\n') + u'\n').toUtf8()) >= 0;
}

struct ran
{
    // The exit code, or -1 when the program did not end normally, for example after a crash or
    // kill.
    int status;
    QString out, err;
};

// Runs the built command-line program at the path the build defines. It waits up to 60000 ms, then
// reads stdout and stderr as UTF-8.
ran runtrack(const QStringList &args)
{
    QProcess program;
    program.start(QStringLiteral(QORVEL3D_TRACK), args);
    program.waitForFinished(60000);
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()), QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name.
class TestTrack : public QObject
{
    Q_OBJECT

private slots:
    void playsasthereplay_data();
    void playsasthereplay();
    void notplacedbetsstakenothing();
    void proposesnobetwhenitshouldnot_data();
    void proposesnobetwhenitshouldnot();
    void risksaysthechances();
    void drawsastyped_data();
    void drawsastyped();
    void settingsonlybetweenplans();
    void keepsentriesacrossreopening();
    void undokeepstheentrymarked();
    void refusesfilesthatarenotitsown_data();
    void refusesfilesthatarenotitsown();
    void secondprogramisrefused();
    void areadonlyfileopensreadonly();
    void survivesbeingkilled();
    void afulldiskrefusestheentry();
    void commandline();
};

// Every bet placed, a ledger fed a history draw by draw is the replay of it.
void TestTrack::playsasthereplay_data()
{
    // The two int columns are cast to planrules::kind and planrules::mode. Going by the row names,
    // 0 and 1 are two/three and odd-even/big-small.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bankroll");
    QTest::newRow("two odd/even") << 0 << 0 << QString();
    QTest::newRow("two big/small") << 0 << 1 << QString();
    QTest::newRow("three odd/even") << 1 << 0 << QString();
    QTest::newRow("three big/small") << 1 << 1 << QString();
    // A bankroll is what lets the replay go broke. The test requires broke exactly on these two
    // rows within 20000 draws.
    QTest::newRow("two with a bankroll") << 0 << 0 << u"200000"_s;
    QTest::newRow("three with a bankroll") << 1 << 1 << u"100000"_s;
}

void TestTrack::playsasthereplay()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, bankroll);
    const track::setup s = setupof(planrules::kind(type), planrules::mode(mode), bankroll);
    // The seed depends on type and mode, so each row has its own fixed draws. For type 1, mode 1
    // the seed is 97 + 2 + 1 = 100.
    const QStringList draws = randomdraws(quint32(97 + type * 2 + mode), 20000);
    // The replay runs over all 20000 draws at once; the ledger below is fed one draw at a time.
    const replay::outcome expected = replay::run(historyof(draws), s.how, s.table, s.bankroll);

    Tfed fed(s);
    for (const QString &d : draws) {
        // A reason not to bet while a bet is still proposed means the money cannot cover the next
        // stake. The replay's run ends at that same bet.
        if (fed.book->whynobet() && fed.book->upcoming())
            break; // the money ran out where the replay stopped
        fed.add(drawentry(d));
    }
    const replay::outcome &got = fed.book->result();
    QCOMPARE(bool(expected.broke), !bankroll.isEmpty());
    if (expected.broke) {
        // The bet that could not be paid is the one after the last placed bet. Its stake must
        // match the stake the replay found unaffordable.
        QCOMPARE(fed.book->placedbets() + 1, expected.broke->bet);
        QCOMPARE(fed.book->upcoming()->stake, expected.broke->stake);
        QVERIFY(fed.book->whynobet()->startsWith(u"本金只剩"_s));
    }
    QCOMPARE(got.running, expected.running);
    QCOMPARE(got.staked, expected.staked);
    QCOMPARE(got.won, expected.won);
    QCOMPARE(got.lowest, expected.lowest);
    QCOMPARE(got.drawdown, expected.drawdown);
    QCOMPARE(got.hits, expected.hits);
    QCOMPARE(got.busts, expected.busts);
    // The replay lists an open plan last; the ledger holds it as the one running.
    std::vector<replay::planresult> closed = expected.plans;
    if (expected.open()) {
        // period is the next period, counted from 1, so period - 1 periods of the open plan are
        // already played.
        QCOMPARE(fed.book->upcoming()->period - 1, expected.open()->periods);
        QCOMPARE(fed.book->upcoming()->planstaked, expected.open()->staked);
        closed.pop_back();
    }
    // This keeps the plan comparison from passing on almost nothing. There must be over a thousand
    // closed plans without a bankroll, and more than three with one.
    QVERIFY(closed.size() > (bankroll.isEmpty() ? 1000u : 3u));
    sameplans(got.plans, closed);
}

void TestTrack::notplacedbetsstakenothing()
{
    const track::setup s = setupof(planrules::kind::two, planrules::mode::oddeven);
    const QStringList draws = randomdraws(5, 400);
    // Both books get the same draws, but `some` skips the bet on every third draw (k = 0, 3, 6,
    // ...).
    Tfed all(s), some(s);
    qint64 skippedstake = 0, skippedprize = 0;
    for (int k = 0; k < draws.size(); ++k) {
        const bool placed = k % 3 != 0;
        // The proposal is read before the draw is added, since its stake and prize belong to the
        // bet on that draw.
        const std::optional<track::nextbet> next = some.book->upcoming();
        all.add(drawentry(draws[k]));
        some.add(drawentry(draws[k], placed));
        const track::line &l = some.book->lines().back();
        // The stake is counted only if a bet was actually proposed for the skipped draw. The prize
        // is counted only if that draw hit.
        if (!placed && next) {
            QCOMPARE(l.stake, 0);
            QCOMPARE(l.won, 0);
            skippedstake += next->stake;
            skippedprize += l.hit ? next->prize : 0;
        }
    }
    // The plans go on as the draws say: the same plans, less what was not bet.
    QCOMPARE(some.book->result().hits, all.book->result().hits);
    QCOMPARE(some.book->result().busts, all.book->result().busts);
    QCOMPARE(some.book->result().staked, all.book->result().staked - skippedstake);
    QCOMPARE(some.book->result().won, all.book->result().won - skippedprize);
    // This ensures the 400 draws really exercised both a skipped stake and a skipped hit.
    QVERIFY(skippedstake > 0 && skippedprize > 0);
}

void TestTrack::proposesnobetwhenitshouldnot_data()
{
    QTest::addColumn<QString>("bankroll");
    QTest::addColumn<QString>("stoploss");
    QTest::addColumn<QString>("takeprofit");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QString>("why");
    // why is matched with endsWith, so a row gives only the tail of the reason. placedlast is the
    // expected placed flag of the last line.
    QTest::addColumn<bool>("placedlast");
    // 百十位奇偶 after 385; 117 misses it, 106 hits 百十个位 of the next one.
    QTest::newRow("no draw yet") << QString() << QString() << QString() << QStringList{} << u"还要记入1期开奖号码"_s << false;
    // The expected text carries the amounts: after the miss, 500 is left and the next stake is
    // 1000.
    QTest::newRow("the bankroll is short") << u"1000"_s << QString() << QString() << QStringList{u"385"_s, u"117"_s}
                                           << u"本金只剩500元，不够本期投注1,000元"_s << true;
    QTest::newRow("the stop-loss is reached") << QString() << u"1500"_s << QString()
                                              << QStringList{u"385"_s, u"117"_s, u"240"_s}
                                              << u"已到止损：累计盈亏-1,500元，止损1,500元"_s << true;
    QTest::newRow("the take-profit is reached") << QString() << QString() << u"500"_s
                                                << QStringList{u"385"_s, u"385"_s} << u"已到止盈：累计盈亏540元，止盈500元"_s << true;
}

void TestTrack::proposesnobetwhenitshouldnot()
{
    QFETCH(QString, bankroll);
    QFETCH(QString, stoploss);
    QFETCH(QString, takeprofit);
    QFETCH(QStringList, draws);
    QFETCH(QString, why);
    QFETCH(bool, placedlast);
    // Only the money limits are set; the plan keeps the request's default kind, mode and
    // positions.
    track::setuprequest r;
    r.plan.bankroll = bankroll;
    r.stoploss = stoploss;
    r.takeprofit = takeprofit;
    Tfed fed(std::get<track::setup>(track::setupof(r)));
    for (const QString &d : draws)
        fed.add(drawentry(d));
    QVERIFY(fed.book->whynobet());
    // On failure, the actual reason is printed.
    QVERIFY2(fed.book->whynobet()->endsWith(why), qPrintable(*fed.book->whynobet()));
    if (!draws.isEmpty())
        QCOMPARE(fed.book->lines().back().placed, placedlast);
    // Whenever a reason exists, the next-bet line opens with the no-bet prefix instead of a bet.
    QVERIFY(track::nextline(*fed.book).startsWith(u"本期不建议投注："_s));
    // A draw still counts: the plan goes on, and nothing is staked on it.
    const qint64 staked = fed.book->result().staked;
    // "999" still goes through the plan. The staked total stays put and the draw count rises by
    // one.
    fed.add(drawentry(u"999"_s));
    QCOMPARE(fed.book->result().staked, staked);
    QCOMPARE(fed.book->draws(), draws.size() + 1);
}

void TestTrack::risksaysthechances()
{
    // A bankroll is given, so stakeshare has a value to compare.
    Tfed fed(setupof(planrules::kind::two, planrules::mode::oddeven, u"100000"_s));
    // Four misses of 百十位奇偶 and the plans after it.
    for (const QString &d : {u"385"_s, u"117"_s, u"240"_s, u"931"_s, u"002"_s, u"557"_s})
        fed.add(drawentry(d));
    const track::nextbet next = *fed.book->upcoming();
    // After these six draws the proposal is period 6 of an 11-period plan.
    QCOMPARE(next.period, 6);
    QCOMPARE(next.of, 11);
    const track::risk r = fed.book->riskof(next);
    QCOMPARE(r.hit, 0.25);
    // Periods 6 to 11 are six periods, each missing with chance 0.75. 0.75^6 is about 0.178, which
    // the text below shows as 17.8%.
    QVERIFY(qFuzzyCompare(r.bustfromhere, std::pow(0.75, 6)));
    // The bust cost must agree both with the odds code applied to the current table and with the
    // fixed figure.
    QCOMPARE(r.bustcost, odds::bustcost(odds::fromplanner(fed.book->current().table)));
    QCOMPARE(r.bustcost, 3951000);
    QVERIFY(qFuzzyCompare(*r.stakeshare, double(next.stake) / double(*fed.book->money())));
    // Only the first 48 characters must match exactly. After that, the text need only contain the
    // stake-share phrase.
    QCOMPARE(track::risktext(next, r).left(48),
             u"本期中出的概率25%；本计划已连续5期未中，若再连续6期未中即爆仓（概率17.8%），将亏损3,951,000元"_s.left(48));
    QVERIFY(track::risktext(next, r).contains(u"本期投注占本金的"_s));
}

void TestTrack::drawsastyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("positions");
    QTest::addColumn<QString>("draw");
    // Spaces around or between digits and dashes between them are accepted. A five-digit draw
    // keeps the three digits the positions pick: 0 front, 1 middle, 2 back.
    QTest::newRow("three digits") << u" 385 "_s << 2 << u"385"_s;
    QTest::newRow("three apart") << u"3 8 5"_s << 2 << u"385"_s;
    QTest::newRow("joined") << u"0-4-4"_s << 2 << u"044"_s;
    QTest::newRow("five, the back three") << u"12345"_s << 2 << u"345"_s;
    QTest::newRow("five, the front three") << u"1 2 3 4 5"_s << 0 << u"123"_s;
    QTest::newRow("five, the middle three") << u"12345"_s << 1 << u"234"_s;
    // An empty expected draw means drawof refuses the input. Two or four digits, letters and empty
    // input are all refused.
    QTest::newRow("two digits") << u"38"_s << 2 << QString();
    QTest::newRow("four digits") << u"3851"_s << 2 << QString();
    QTest::newRow("letters") << u"38a"_s << 2 << QString();
    QTest::newRow("empty") << QString() << 2 << QString();
}

void TestTrack::drawsastyped()
{
    QFETCH(QString, typed);
    QFETCH(int, positions);
    QFETCH(QString, draw);
    // value_or turns a refusal into an empty string so the rows can compare it.
    QCOMPARE(track::drawof(typed, history::positions(positions)).value_or(QString()), draw);
}

void TestTrack::settingsonlybetweenplans()
{
    Tfed fed(setupof(planrules::kind::two, planrules::mode::oddeven));
    fed.add(drawentry(u"385"_s));
    fed.add(drawentry(u"117"_s)); // a miss: the plan runs
    track::entry change = created(setupof(planrules::kind::three, planrules::mode::bigsmall));
    // While a plan is running, a settings change is refused with a reason starting with the
    // running-plan prefix.
    QVERIFY(fed.book->refusalof(change)->startsWith(u"计划进行中"_s));
    fed.add(drawentry(u"135"_s)); // 百个位奇奇 hits
    QVERIFY(!fed.book->planrunning());
    // Once the hit closes the plan, refusalof returns no reason and the change can be added.
    QVERIFY(!fed.book->refusalof(change));
    fed.add(change);
    // The three-position plan starts from the last two draws, in the new mode.
    QCOMPARE(fed.book->upcoming()->plan, planrules::nextthreeplan(u"117"_s, u"135"_s, planrules::mode::bigsmall));
    QCOMPARE(fed.book->upcoming()->of, fed.book->current().in.days);
}

void TestTrack::keepsentriesacrossreopening()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"账本.q3db"_s);
    const QStringList draws = randomdraws(3, 300);
    QStringList lines;
    {
        // The ledger lives in this inner scope, so it is closed before the file is opened again.
        // Labels run 2024001 + k, and the draw with k % 7 == 3 is not bet.
        track::Tledger ledger = track::Tledger::create(path, setupof(planrules::kind::three, planrules::mode::oddeven, u"50000"_s));
        for (int k = 0; k < draws.size(); ++k) {
            track::entry e = drawentry(draws[k], k % 7 != 3);
            e.label = QString::number(2024001 + k);
            ledger.add(e);
            if (k == 100) {
                track::entry d;
                d.kind = track::entrykind::deposit;
                d.amount = 20000;
                // The note begins with '=', a character that spreadsheets read as the start of a
                // formula.
                d.note = u"=工资"_s;
                ledger.add(d);
            }
        }
        lines = track::statuslines(ledger.book());
        QVERIFY(QFile::exists(path));
    }
    const track::Tledger again = track::Tledger::open(path);
    QCOMPARE(track::statuslines(again.book()), lines);
    QCOMPARE(again.book().draws(), 300);
    QCOMPARE(again.book().deposits(), 20000);
    // The last of 300 labels is 2024001 + 299. nextlabel adds one to it.
    QCOMPARE(again.book().lastlabel(), u"2024300"_s);
    QCOMPARE(track::nextlabel(again.book().lastlabel()), u"2024301"_s);
    // CSV: a byte-order mark, the note kept from running as a formula.
    const QList<QByteArray> csv = track::csvlines(again.book());
    // The first CSV line begins with the UTF-8 byte-order mark bytes EF BB BF.
    QVERIFY(csv.first().startsWith("\xEF\xBB\xBF"));
    // There is one CSV line more than there are entries.
    QCOMPARE(csv.size(), qsizetype(again.entries().size()) + 1);
    // Either of two forms of the deposit note is accepted in the CSV.
    QVERIFY(csv.join('\n').contains(u"\"追加本金：'=工资 20,000元\""_s.toUtf8())
            || csv.join('\n').contains(u"追加本金：=工资"_s.toUtf8()));
}

void TestTrack::undokeepstheentrymarked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    track::Tledger ledger = track::Tledger::create(path, setupof(planrules::kind::two, planrules::mode::oddeven));
    // Undo on a ledger with no draws yet fails with the nothing-to-undo message.
    QCOMPARE(failuremessage([&] { ledger.undo(); }), u"没有可以撤销的记录"_s);
    for (const QString &d : {u"385"_s, u"117"_s, u"240"_s})
        ledger.add(drawentry(d));
    const QStringList before = track::statuslines(ledger.book());
    ledger.add(drawentry(u"931"_s));
    // undo returns the undone entry, and the status lines go back to what they were before it.
    QCOMPARE(ledger.undo().draw, u"931"_s);
    QCOMPARE(track::statuslines(ledger.book()), before);
    // The undone draw stays as an entry (settings plus four draws makes five) but is marked as no
    // longer in effect.
    QCOMPARE(ledger.entries().size(), size_t(5));
    QVERIFY(!ledger.entries().back().ineffect());
    ledger.add(drawentry(u"002"_s));
    const track::Tledger *none = nullptr;
    Q_UNUSED(none);
    {
        // Moving the ledger into this scope and destroying it there closes the file. Only then can
        // open succeed, since an open ledger refuses a second opener.
        track::Tledger moved = std::move(ledger);
    }
    const track::Tledger again = track::Tledger::open(path);
    // The six entries are settings, 385, 117, 240, the undone 931 and 002. The undone draw keeps
    // its place, and draws() counts only the four in effect.
    QCOMPARE(again.entries().size(), size_t(6));
    QVERIFY(!again.entries()[4].ineffect());
    QCOMPARE(again.book().draws(), 4);
    // The undone draw's line shows the undone-draw text in column 2.
    QCOMPARE(track::cellof(again.book().lines()[4], 2), u"已撤销的开奖"_s);
}

void TestTrack::refusesfilesthatarenotitsown_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("a text file") << u"text"_s << u"不是账本文件"_s;
    QTest::newRow("another program's database") << u"other"_s << u"不是账本文件"_s;
    QTest::newRow("a newer ledger") << u"newer"_s << u"是新版程序的账本（格式版本2），请用新版程序打开"_s;
    QTest::newRow("a damaged ledger") << u"damaged"_s << u"账本已损坏"_s;
    QTest::newRow("entries that do not add up") << u"entries"_s << u"账本已损坏（第3项："_s;
}

void TestTrack::refusesfilesthatarenotitsown()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"账本.q3db"_s);
    if (damage == u"text"_s) {
        // A plain text file in a draws-list shape, never a database.
        QVERIFY(writelines(path, {u"期号 号码"_s, u"2024001 385"_s}));
    } else {
        {
            // 2000 draws make the file large enough that its middle holds pages of entries.
            track::Tledger ledger = track::Tledger::create(path, setupof(planrules::kind::two, planrules::mode::oddeven));
            for (const QString &d : randomdraws(1, 2000))
                ledger.add(drawentry(d));
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // Each damage kind is one SQL statement. For "damaged" it is the empty statement, which
        // does nothing, and the bytes are overwritten below.
        const char *change = damage == u"other"_s   ? "PRAGMA application_id = 7"
                             : damage == u"newer"_s ? "PRAGMA user_version = 2"
                             : damage == u"entries"_s ? "UPDATE entries SET kind = 'withdrawal', amount = 5 WHERE id = 3"
                                                      : "";
        QCOMPARE(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        if (damage == u"damaged"_s) {
            // Garbage over the middle of the file: pages of the entries' tree.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() / 2));
            // 8192 bytes of one fixed value, starting from the middle of the file.
            file.write(QByteArray(8192, '\x5A'));
        }
    }
    const QByteArray before = filebytes(path);
    const QString refused = failuremessage([&] { track::Tledger::open(path); });
    // Every refusal is prefixed with the file name and a full-width colon.
    QVERIFY2(refused.startsWith(u"账本.q3db："_s + message), qPrintable(refused));
    // Never written: not a byte, and no journal left beside it.
    QCOMPARE(filebytes(path), before);
    // "-journal" is the name SQLite gives its rollback journal, so opening left no write in
    // progress.
    QVERIFY(!QFile::exists(path + u"-journal"_s));
}

void TestTrack::secondprogramisrefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    track::Tledger first = track::Tledger::create(path, setupof(planrules::kind::two, planrules::mode::oddeven));
    first.add(drawentry(u"385"_s));
    // A second open in this process is refused while `first` holds the file.
    QCOMPARE(failuremessage([&] { track::Tledger::open(path); }), u"a.q3db：账本已在另一个窗口中打开"_s);
    const ran other = runtrack({u"--ledger"_s, path, u"--draw"_s, u"117"_s});
    // A second process is refused too: exit code 1, and stderr carries the program-name prefix and
    // the same message.
    QCOMPARE(other.status, 1);
    QCOMPARE(other.err, u"qorvel3d-track: a.q3db：账本已在另一个窗口中打开\n"_s);
    // The first one goes on writing.
    first.add(drawentry(u"117"_s));
    QCOMPARE(first.book().draws(), 2);
}

void TestTrack::areadonlyfileopensreadonly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    {
        track::Tledger ledger = track::Tledger::create(path, setupof(planrules::kind::two, planrules::mode::oddeven));
        ledger.add(drawentry(u"385"_s));
    }
    // Treadonlyfile tries to make the file read-only. holds() is false when the user can still
    // write it, and then the test is skipped.
    const Treadonlyfile readonly(path);
    if (!readonly.holds())
        QSKIP("this user writes to any file here (root, no immutable files): there is no read-only file to open");
    const QByteArray before = filebytes(path);
    track::Tledger ledger = track::Tledger::open(path);
    QVERIFY(ledger.readonly());
    QCOMPARE(ledger.book().draws(), 1);
    // Adding and undoing are each refused with their own read-only message, and nothing is
    // written.
    QCOMPARE(failuremessage([&] { ledger.add(drawentry(u"117"_s)); }), u"a.q3db：账本是只读打开的，不能记入"_s);
    QCOMPARE(failuremessage([&] { ledger.undo(); }), u"a.q3db：账本是只读打开的，不能撤销"_s);
    const ran status = runtrack({u"--ledger"_s, path, u"--status"_s});
    // Status only reads the file, so the command line succeeds. A draw fails with exit code 1.
    QCOMPARE(status.status, 0);
    const ran draw = runtrack({u"--ledger"_s, path, u"--draw"_s, u"117"_s});
    QCOMPARE(draw.status, 1);
    QCOMPARE(draw.err, u"qorvel3d-track: a.q3db：账本是只读打开的，不能记入\n"_s);
    QCOMPARE(filebytes(path), before);
}

// Killed at any moment, the ledger opens whole, with every entry it reported
// and nothing else; the one being written when the kill came may be there too,
// on disk though never reported.
void TestTrack::survivesbeingkilled()
{
#ifndef Q_OS_UNIX
    QSKIP("a program killed under Wine leaves its console host holding the test's output open");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    const QString source = dir.filePath(u"draws.txt"_s);
    const QStringList draws = randomdraws(17, 1000);
    QStringList lines;
    for (int k = 0; k < draws.size(); ++k)
        lines.append(QString::number(2024001 + k) + u' ' + draws[k]);
    QVERIFY(writelines(source, lines));
    QCOMPARE(runtrack({u"--new"_s, path}).status, 0);
    // kept carries over between runs. Each run imports the whole source again, appending after
    // what earlier runs left.
    QStringList kept; // the draws the ledger must hold, in order
    QRandomGenerator random(2026);
    for (int run = 0; run < 25; ++run) {
        QProcess program;
        program.start(QStringLiteral(QORVEL3D_TRACK), {u"--ledger"_s, path, u"--import"_s, source});
        QVERIFY(program.waitForStarted());
        // A random moment while it writes: after a random count of entries it
        // reported, and a random few hundred microseconds more.
        const int lines = int(random.bounded(0, 900));
        QByteArray out;
        while (out.count('\n') < lines && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            out += program.readAllStandardOutput();
        }
        // A further wait of 0 to 1499 microseconds, so the kill can fall in the middle of a write.
        QThread::usleep(random.bounded(0, 1500));
        program.kill(); // SIGKILL
        program.waitForFinished();
        out += program.readAllStandardOutput();
        const QStringList printed = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        // Opening refuses a ledger that is not whole, which fails the test.
        const track::Tledger ledger = track::Tledger::open(path); // refused if not whole
        QStringList reported = kept;
        for (const QString &line : printed) {
            QVERIFY2(line.contains(u'：'), qPrintable(line));
            // A printed line looks like "2024001 385：…". The text before the full-width colon,
            // after its space, is the draw "385".
            reported.append(line.section(u'：', 0, 0).section(u' ', 1));
        }
        QStringList ondisk;
        for (const track::entry &e : ledger.entries())
            if (e.kind == track::entrykind::draw)
                ondisk.append(e.draw);
        // Every draw reported, across all runs so far, must be on disk in the same order.
        QVERIFY2(ondisk.mid(0, reported.size()) == reported, qPrintable(QString::number(run)));
        const qsizetype extra = ondisk.size() - reported.size();
        QVERIFY2(extra == 0 || extra == 1, qPrintable(QString::number(extra)));
        if (extra == 1)
            QCOMPARE(ondisk.last(), draws[printed.size()]);
        kept = ondisk;
    }
    // Over 25 runs, more than 5000 draws must be kept, so the kills came while entries were being
    // written.
    QVERIFY(kept.size() > 5000); // the kills fell while it wrote
}

// A disk that fills up: the entry that does not fit is refused with the
// system's reason, and the ledger holds just what was reported.
void TestTrack::afulldiskrefusestheentry()
{
#ifndef Q_OS_LINUX
    QSKIP("a full disk is made here by a file-size limit, the Linux way");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    const QString source = dir.filePath(u"draws.txt"_s);
    QVERIFY(writelines(source, randomdraws(23, 3000)));
    QCOMPARE(runtrack({u"--new"_s, path}).status, 0);
    // Room for a few hundred entries more, in the ledger and in its journal alike.
    const qint64 limit = QFileInfo(path).size() + 24 * 1024;
    QProcess program;
    program.setChildProcessModifier([limit] {
        // This runs in the child before the program starts. With SIGXFSZ ignored, a write past the
        // limit fails with an error instead of killing the process. RLIMIT_FSIZE caps every file
        // the child writes.
        signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        size.rlim_cur = size.rlim_max = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &size);
    });
    program.start(QStringLiteral(QORVEL3D_TRACK), {u"--ledger"_s, path, u"--import"_s, source});
    QVERIFY(program.waitForFinished(60000));
    // The import stops with exit code 1 at the first entry that does not fit.
    QCOMPARE(program.exitCode(), 1);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    // The message has the not-recorded prefix, followed by the system's reason.
    QVERIFY2(error.startsWith(u"qorvel3d-track: a.q3db：没有记入："_s), qPrintable(error));
    const QStringList printed = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Between 10 and 3000 draws printed means the limit was reached partway through the import.
    QVERIFY(printed.size() > 10 && printed.size() < 3000);

    track::Tledger ledger = track::Tledger::open(path);
    // The ledger holds exactly the printed draws, with no partial entry left from the failed
    // write.
    QCOMPARE(qsizetype(ledger.book().draws()), printed.size());
    // With room again, the ledger goes on from there.
    ledger.add(drawentry(u"385"_s));
    QCOMPARE(qsizetype(ledger.book().draws()), printed.size() + 1);
#endif
}

void TestTrack::commandline()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.q3db"_s);
    // The bankroll and stop-loss are given with the 万 suffix. The JSON below reads them back as
    // 100000 and 50000.
    const ran made = runtrack({u"--new"_s, path, u"--bankroll"_s, u"10万"_s, u"--stop-loss"_s, u"5万"_s});
    QCOMPARE(made.status, 0);
    // --new on an existing file exits with 2 and leaves the file as it was.
    QCOMPARE(runtrack({u"--new"_s, path}).status, 2); // never overwritten
    const ran first = runtrack({u"--ledger"_s, path, u"--draw"_s, u"385"_s, u"--label"_s, u"2024001"_s});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, u"2024001 385：计划开始，累计盈亏0元；下一期：第1期/共11期 百十位奇偶：倍数1，投注500元，"
                        "本计划已投注0元；若中出奖金1,040元，本计划盈利540元\n"_s);
    // --not-bet records 117 as a draw with no bet, so the JSON shows 2 draws and 0 bets.
    QCOMPARE(runtrack({u"--ledger"_s, path, u"--draw"_s, u"117"_s, u"--not-bet"_s}).status, 0);
    // "-" sends the JSON to stdout.
    const ran status = runtrack({u"--ledger"_s, path, u"--status"_s, u"--json"_s, u"-"_s});
    QCOMPARE(status.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(status.out.toUtf8()).object();
    QCOMPARE(json[u"draws"_s].toInt(), 2);
    QCOMPARE(json[u"bets"_s].toInt(), 0);
    QCOMPARE(json[u"next"_s][u"period"_s].toInt(), 2);
    // The next bet covers 250 numbers, and its hit chance is 0.25.
    QCOMPARE(json[u"next"_s][u"numbers"_s].toArray().size(), 250);
    QCOMPARE(json[u"bankroll"_s][u"now"_s].toInteger(), 100000);
    QCOMPARE(json[u"settings"_s][u"stop_loss"_s].toInteger(), 50000);
    QVERIFY(json[u"why_no_bet"_s].isNull());
    QCOMPARE(json[u"risk"_s][u"hit"_s].toDouble(), 0.25);

    const struct
    {
        QStringList args;
        int status;
        QString error;
    } wrong[] = {
        {{u"--ledger"_s, path, u"--draw"_s, u"38"_s}, 2, u"开奖号码必须是三位数字，时时彩可以是五位"_s},
        {{u"--ledger"_s, path, u"--withdraw"_s, u"20万"_s}, 2, u"本金只有100,000元，不能取出200,000元"_s},
        {{u"--ledger"_s, path, u"--draw"_s, u"385"_s, u"--undo"_s}, 2, u"一次只能做一件事"_s},
        {{u"--ledger"_s, path, u"--type"_s, u"3"_s, u"--status"_s}, 2, u"--type 只在新建账本时用（--new）"_s},
        {{u"--ledger"_s, dir.filePath(u"none.q3db"_s), u"--status"_s}, 1, u"none.q3db：文件不存在"_s},
        {{u"--new"_s, dir.filePath(u"b.q3db"_s), u"--stake"_s, u"0"_s}, 2, u"--stake 必须是大于0的整数"_s},
        {{u"--new"_s, dir.filePath(u"c.q3db"_s), u"--stop-loss"_s, u"-5"_s}, 2, u"止损必须是大于0的整数"_s},
    };
    for (const auto &w : wrong) {
        const ran r = runtrack(w.args);
        QCOMPARE(r.status, w.status);
        QVERIFY2(r.err.startsWith(u"qorvel3d-track: "_s) && r.err.contains(w.error), qPrintable(r.err));
    }
    // A refused --new creates no file.
    QVERIFY(!QFile::exists(dir.filePath(u"b.q3db"_s)));
    // Undo takes back 117, and the proposal returns to period 1 of 11.
    const ran undone = runtrack({u"--ledger"_s, path, u"--undo"_s});
    QCOMPARE(undone.status, 0);
    QVERIFY(undone.out.startsWith(u"已撤销：开奖 117；下一期：第1期/共11期"_s));
}

QTEST_GUILESS_MAIN(TestTrack)
#include "test_track.moc"
