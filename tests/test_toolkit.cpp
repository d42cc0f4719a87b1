// The thin layer over Qt: string grid, radio group, messages and the guard, GBK,
// JPEG decoding.
#include "toolkit/apperror.h"
#include "toolkit/clock.h"
#include "toolkit/filedialogs.h"
#include "toolkit/gbk.h"
#include "toolkit/guard.h"
#include "toolkit/jpeg.h"
#include "toolkit/messages.h"
#include "toolkit/options.h"
#include "toolkit/platform.h"
#include "toolkit/printing.h"
#include "toolkit/progress.h"
#include "toolkit/programfiles.h"
#include "toolkit/radiogroup.h"
#include "toolkit/shell.h"
#include "toolkit/stringgrid.h"
#include "toolkit/textfile.h"
#include "toolkit/window.h"
#include "tests/accessibility.h"
#include "tests/gridcheck.h"
#include "tests/windowtest.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QHeaderView>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QAccessible>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

#ifdef Q_OS_LINUX
namespace {

// Limits the process's address space to what it uses now plus `room`, while it lives.
class Taddressspacelimit
{
public:
    // Reads the first field of /proc/self/statm, the process's total size in pages, and multiplies
    // it by the page size to get bytes; the soft limit becomes that plus room. For example 30000
    // pages of 4096 bytes with room 1 << 30 gives about 123 MB plus 1 GiB. If statm cannot be
    // opened or getrlimit fails, the constructor returns with m_set false and nothing changed.
    explicit Taddressspacelimit(qint64 room)
    {
        QFile statm(u"/proc/self/statm"_s);
        if (!statm.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &m_old) != 0)
            return;
        // A missing or unreadable first field reads as 0, which the used > 0 check below turns
        // into no limit at all rather than a limit of just room.
        const qint64 used = statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
        // Starting from the saved limits keeps the hard limit as it was; only the soft limit is
        // lowered, so the destructor can raise it back.
        rlimit tight = m_old;
        tight.rlim_cur = static_cast<rlim_t>(used + room);
        // The && short-circuits, so setrlimit is not called when no size was read; m_set records
        // whether the limit really took effect.
        m_set = used > 0 && setrlimit(RLIMIT_AS, &tight) == 0;
    }
    // Restores the soft limit only when this object set it, so a constructor that gave up never
    // overwrites limits with values it did not read.
    ~Taddressspacelimit()
    {
        if (m_set)
            setrlimit(RLIMIT_AS, &m_old);
    }
    // The constructor cannot report failure itself; callers check this before relying on the
    // limit.
    bool isset() const { return m_set; }

private:
    // The limits found at construction, value-initialised so they are defined even when getrlimit
    // was never reached.
    rlimit m_old{};
    bool m_set = false;
};

} // namespace
#endif

// QTest runs each private slot as a test function, calling init before and cleanup after every
// one; each _data slot supplies the rows for the function of the same name.
class TestToolkit : public QObject
{
    Q_OBJECT

private slots:
    // Each test function starts with a newly constructed Tquietseams; emplace destroys any one
    // still held first.
    void init() { m_seams.emplace(); }
    // Hands the test function's seams to RELEASESEAMS once the function has run, whether it passed
    // or failed.
    void cleanup() { RELEASESEAMS(m_seams); }
    void gridcellsaynotfocusedoncethefocusleaves();

    void errorscarrytheirkind();
    void progressshowsafterafifthofasecond();
    void readsoptions_data();
    void readsoptions();
    void writestheusagefromthetable();

    void freshgridhasfivebyfiveemptycells();
    void gridtitlerowistheheader();
    void settitlesisonechange_data();
    void settitlesisonechange();
    void settitlesrefusesmoretitlesthancolumns();
    void stretchsearch_data();
    void stretchsearch();
    void gridkeepscellsacrossreshapes();
    void gridrefusescellsoutsideit();
    void gridkeepscellsacrossrewrites();
    void gridcellsarenoteditable();
    void afailedgrowthleavesthegrid_data();
    void afailedgrowthleavesthegrid();
    void fixedcolumnlinesupwithitsrows_data();
    void fixedcolumnlinesupwithitsrows();

    void radiogroupselects();
    void taborderisaring_data();
    void taborderisaring();
    void dialogsoverawindowontopstayontop();

    void seamleftoversfailthetest_data();
    void seamleftoversfailthetest();
    void anestedseamkeepstheenclosingone();

    void errortext_data();
    void errortext();
    void guardshowsthefailureandreturns();
    void plainmessage();
    void errorboxreadschineseoncetranslated();

    void datafilesbesideorinstalled_data();
    void datafilesbesideorinstalled();
    void helpopenstheguide_data();
    void helpopenstheguide();
    void gbkroundtrip();
    void allascii_data();
    void allascii();
    void gbkrefusestextitcannothold();

    void decodesjpeg_data();
    void decodesjpeg();
    void brokenjpegfailswithlibjpegsmessage_data();
    void brokenjpegfailswithlibjpegsmessage();

private:
    // Held in an optional so that one can be built in init and given up in cleanup for every test
    // function, instead of living as long as the test object.
    std::optional<Tquietseams> m_seams;
};

// The grid counts its title row in rowcount, so five grid rows are four model rows; cell takes the
// column first and the row second, and every column starts 64 wide.
void TestToolkit::freshgridhasfivebyfiveemptycells()
{
    Tstringgrid grid;
    QCOMPARE(grid.rowcount(), 5);
    QCOMPARE(grid.colcount(), 5);
    QCOMPARE(grid.model()->rowCount(), 4);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(grid.horizontalHeader()->sectionSize(c), 64);
        for (int r = 0; r < 5; ++r)
            QCOMPARE(grid.cell(c, r), QString());
    }
    // With the vertical header hidden, only the title row shows as a header.
    QVERIFY(grid.verticalHeader()->isHidden());
}

// Grid row 0 is the horizontal header and grid row r is model row r - 1: setcell(1, 1) lands at
// model index (0, 1), while the text of setcell(2, 0) reads back as header data for section 2.
void TestToolkit::gridtitlerowistheheader()
{
    Tstringgrid grid;
    grid.setcell(2, 0, u"本期投注"_s);
    grid.setcell(1, 1, u"385"_s);
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), u"本期投注"_s);
    QCOMPARE(grid.model()->index(0, 1).data().toString(), u"385"_s);
    QCOMPARE(grid.cell(1, 1), u"385"_s);
}

void TestToolkit::settitlesisonechange_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("after"); // the title row read back, five columns
    QTest::addColumn<int>("first");         // the columns announced as changed; -1: none
    QTest::addColumn<int>("last");
    // Columns 0 to 2 change from empty, so one signal spans 0 to 2; columns 3 and 4 stay empty.
    QTest::newRow("into an empty row") << QStringList{} << QStringList{u"投注时间"_s, u"投注倍数"_s, u"当期投注"_s}
                                       << QStringList{u"投注时间"_s, u"投注倍数"_s, u"当期投注"_s, u""_s, u""_s} << 0
                                       << 2;
    // Writing the titles already there changes nothing and announces nothing.
    QTest::newRow("the same again") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s}
                                    << QStringList{u"a"_s, u"b"_s, u"c"_s, u""_s, u""_s} << -1 << -1;
    QTest::newRow("one in the middle") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"a"_s, u"longer"_s, u"c"_s}
                                       << QStringList{u"a"_s, u"longer"_s, u"c"_s, u""_s, u""_s} << 1 << 1;
    // Columns 0 and 2 change while column 1 keeps its text; still a single signal from 0 to 2
    // rather than one per changed column.
    QTest::newRow("both ends, one span") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"x"_s, u"b"_s, u"y"_s}
                                         << QStringList{u"x"_s, u"b"_s, u"y"_s, u""_s, u""_s} << 0 << 2;
    // One empty title over five filled columns rewrites column 0 only; the columns past the list
    // keep their titles.
    QTest::newRow("fewer keep the rest") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << QStringList{u""_s}
                                         << QStringList{u""_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << 0 << 0;
    QTest::newRow("every column") << QStringList{} << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}
                                  << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << 0 << 4;
}

void TestToolkit::settitlesisonechange()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, after);
    QFETCH(int, first);
    QFETCH(int, last);
    Tstringgrid grid;
    for (int c = 0; c < before.size(); ++c)
        grid.setcell(c, 0, before[c]);
    grid.setcell(1, 1, u"385"_s);
    // The spy is attached only after the title row and the body cell are written, so the setup's
    // setcell calls are not counted; only what settitles emits is.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::headerDataChanged);
    grid.settitles(titles);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(grid.cell(c, 0), after[c]);
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), after[c]);
    }
    // The body cell at (1, 1) survives, so settitles touches the title row alone.
    QCOMPARE(grid.cell(1, 1), u"385"_s);
    if (first < 0) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        // headerDataChanged carries the orientation, then the first and the last section.
        QCOMPARE(changed[0][0].value<Qt::Orientation>(), Qt::Horizontal);
        QCOMPARE(changed[0][1].toInt(), first);
        QCOMPARE(changed[0][2].toInt(), last);
    }
}

// Three titles on two columns throw AppError, emit no headerDataChanged and leave both old titles,
// so a refused call writes no part of the list.
void TestToolkit::settitlesrefusesmoretitlesthancolumns()
{
    Tstringgrid grid;
    grid.setcolcount(2);
    grid.settitles({u"a"_s, u"b"_s});
    QSignalSpy changed(grid.model(), &QAbstractItemModel::headerDataChanged);
    QVERIFY_THROWS_EXCEPTION(AppError, grid.settitles({u"x"_s, u"y"_s, u"z"_s}));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.cell(0, 0), u"a"_s);
    QCOMPARE(grid.cell(1, 0), u"b"_s);
}

void TestToolkit::stretchsearch_data()
{
    // The stretches below 100 at which the texts fit. A narrower face that is never
    // wider makes every stretch below one that fits fit too; hinting and the faces
    // a stretch picks can make it otherwise.
    QTest::addColumn<QList<int>>("fitting");
    // In the rows marked true the fitting stretches form one run from some stretch down to 75; the
    // rows marked false leave gaps, and for them only the weaker checks below apply.
    QTest::addColumn<bool>("narrowerfits");
    QTest::newRow("none") << QList<int>{} << true;
    QTest::newRow("from 75") << QList<int>{75} << true;
    QTest::newRow("from 80") << QList<int>{80, 75} << true;
    QTest::newRow("from 85") << QList<int>{85, 80, 75} << true;
    QTest::newRow("from 90") << QList<int>{90, 85, 80, 75} << true;
    QTest::newRow("from 95") << QList<int>{95, 90, 85, 80, 75} << true;
    QTest::newRow("95 alone") << QList<int>{95} << false;
    QTest::newRow("95 and 80") << QList<int>{95, 80} << false;
    QTest::newRow("90 and 75") << QList<int>{90, 75} << false;
    QTest::newRow("85 alone") << QList<int>{85} << false;
}

// Works out the answer expected for the run-shaped rows by walking down from 95, then calls
// searchstretch from each start between 75 and 95 with a probe that records every stretch it asks
// about. For every start the answer must be 75 or a fitting stretch, no stretch may be asked twice
// and none may lie outside 75 to 95.
void TestToolkit::stretchsearch()
{
    QFETCH(QList<int>, fitting);
    QFETCH(bool, narrowerfits);
    const auto fits = [&fitting](int stretch) { return fitting.contains(stretch); };
    // The walk stops at 80, so 75 is the answer whenever nothing above it fits, whether 75 fits or
    // not; row "none" expects 75 with an empty list.
    int walked = 75; // trying each stretch from 95 down
    for (int stretch = 95; stretch >= 80; stretch -= 5) {
        if (fits(stretch)) {
            walked = stretch;
            break;
        }
    }
    for (int start = 75; start <= 95; start += 5) {
        QList<int> tried;
        const int stretch = searchstretch(start, [&](int s) {
            tried.append(s);
            return fits(s);
        });
        QStringList triedtexts;
        for (int s : tried)
            triedtexts.append(QString::number(s));
        const QString where = u"from %1: %2, tried %3"_s.arg(start).arg(stretch).arg(triedtexts.join(u' '));
        // 75 passes without being checked against fitting, as the floor searchstretch may return
        // when nothing fits.
        QVERIFY2(stretch == 75 || fits(stretch), qPrintable(where));
        // A set built from the tried list drops repeats; equal sizes mean no stretch was asked
        // twice.
        QVERIFY2(QSet<int>(tried.begin(), tried.end()).size() == tried.size(), qPrintable(where));
        for (int s : tried)
            QVERIFY2(s >= 75 && s <= 95, qPrintable(where));
        // For start 95 and answer 80 the bound is 15 / 5 + 2 = 5 probes; for start 75 and answer
        // 90 it is also 5, enough for 75, 80, 85, 90 and 95.
        if (narrowerfits) {
            QVERIFY2(stretch == walked, qPrintable(where));
            // Only the stretches between the start and the answer, and the one
            // above the answer: each is a face to load.
            QVERIFY2(tried.size() <= std::abs(start - stretch) / 5 + 2, qPrintable(where));
        }
    }
}

// Shrinking drops the text of the cut rows and growing brings them back empty; columns behave the
// same, while a width set on a kept column survives the reshapes.
void TestToolkit::gridkeepscellsacrossreshapes()
{
    Tstringgrid grid;
    grid.setcell(0, 0, u"a"_s);
    grid.setcell(4, 4, u"corner"_s);
    grid.setcell(1, 2, u"b"_s);
    grid.setcolwidth(1, 117);

    grid.setrowcount(3);
    QCOMPARE(grid.rowcount(), 3);
    // Three grid rows are the title row plus two model rows.
    QCOMPARE(grid.model()->rowCount(), 2);
    grid.setrowcount(6);
    QCOMPARE(grid.cell(4, 4), QString()); // cut rows come back empty
    QCOMPARE(grid.cell(1, 2), u"b"_s);

    grid.setcolcount(2);
    QCOMPARE(grid.colcount(), 2);
    QCOMPARE(grid.cell(0, 0), u"a"_s);
    QCOMPARE(grid.cell(1, 2), u"b"_s);
    // Column 1's width of 117 was set before the cut to two columns and is still there.
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 117);
    grid.setcolcount(7);
    QCOMPARE(grid.model()->columnCount(), 7);
    QCOMPARE(grid.cell(6, 5), QString());
    QCOMPARE(grid.cell(1, 2), u"b"_s);

    // One grid row leaves only the title row: the model has no rows, yet the title text in column
    // 0 is kept.
    grid.setrowcount(1);
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.cell(0, 0), u"a"_s);
}

void TestToolkit::gridkeepscellsacrossrewrites()
{
    // Cells written over and over, longer and shorter, with rows and columns
    // dropped and added between: every cell reads back its last text.
    Tstringgrid grid;
    grid.setcolcount(7);
    grid.setrowcount(200);
    // expected mirrors every cell the grid should hold, with at mapping (col, row) to row * 7 +
    // col, so (3, 4) is index 31.
    std::vector<QString> expected(size_t(7) * 200);
    const auto at = [](int col, int row) { return size_t(row) * 7 + size_t(col); };
    for (int round = 0; round < 12; ++round) {
        for (int row = 0; row < 200; ++row) {
            for (int col = 0; col < 7; ++col) {
                // Each round gives a cell a new text of n % 13 copies of one letter followed by n,
                // so lengths go up and down between rounds. Round 0, column 1, row 0: n = 31, 31 %
                // 13 = 5 and 31 % 26 = 5, giving "fffff31".
                const int n = (row * 7 + col) * 31 + round * 17;
                const QString text = QString(n % 13, QChar(u'a' + n % 26)) + QString::number(n);
                grid.setcell(col, row, text);
                expected[at(col, row)] = text;
            }
        }
        // After round 5 rows 50 to 199 are cut and added back empty, so expected is cleared from
        // at(0, 50) = 350 to the end; rounds 6 to 11 then write those rows again.
        if (round == 5) {
            grid.setrowcount(50); // most of the text left unused
            grid.setrowcount(200);
            for (size_t i = at(0, 50); i < expected.size(); ++i)
                expected[i].clear();
        }
    }
    grid.setcell(3, 3, grid.cellview(3, 4)); // a cell's own text as the source
    expected[at(3, 3)] = expected[at(3, 4)];
    // Cutting to five columns makes columns 5 and 6 read empty, as cell reads outside the grid do;
    // growing back to seven does not bring their text back.
    grid.setcolcount(5);
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 7; ++col)
            QCOMPARE(grid.cell(col, row), col < 5 ? expected[at(col, row)] : QString());
    grid.setcolcount(7);
    QCOMPARE(grid.cell(6, 199), QString());
    QCOMPARE(grid.cell(4, 199), expected[at(4, 199)]);
}

// setcell throws AppError for a column or row past the end or below zero, while cell outside the
// grid returns an empty string instead of throwing.
void TestToolkit::gridrefusescellsoutsideit()
{
    Tstringgrid grid;
    QVERIFY_THROWS_EXCEPTION(AppError, grid.setcell(5, 0, u"x"_s));
    QVERIFY_THROWS_EXCEPTION(AppError, grid.setcell(0, 5, u"x"_s));
    QVERIFY_THROWS_EXCEPTION(AppError, grid.setcell(-1, 0, u"x"_s));
    QCOMPARE(grid.cell(9, 9), QString());
}

// Cells can be selected but not edited, and the view starts no editor on any trigger.
void TestToolkit::gridcellsarenoteditable()
{
    Tstringgrid grid;
    const Qt::ItemFlags flags = grid.model()->flags(grid.model()->index(0, 0));
    QVERIFY(flags & Qt::ItemIsSelectable);
    QVERIFY(!(flags & Qt::ItemIsEditable));
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestToolkit::afailedgrowthleavesthegrid_data()
{
    QTest::addColumn<bool>("rows"); // grow the rows, else the columns
    QTest::newRow("rows") << true;
    QTest::newRow("columns") << false;
}

// Asks for int max rows or columns while the address space is held to what is in use plus 1 GiB,
// so the growth must fail; the grid must then keep its five by five shape and its text, must not
// have announced an insertion, and must still grow normally afterwards.
void TestToolkit::afailedgrowthleavesthegrid()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer ends the program on a failed allocation instead of throwing");
#elif !defined(Q_OS_LINUX)
    QSKIP("the address space is limited through Linux's setrlimit");
#else
    QFETCH(bool, rows);
    Tstringgrid grid;
    grid.setcell(1, 2, u"kept"_s);
    // These spies show the failure came before the model announced anything; an announced
    // insertion that never completed would leave attached views expecting rows that never came.
    QSignalSpy rowsinserting(grid.model(), &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy colsinserting(grid.model(), &QAbstractItemModel::columnsAboutToBeInserted);
    bool failed = false;
    {
        // Ten billion cells cannot fit into the address space left here,
        // whatever the system's overcommit policy.
        Taddressspacelimit limit(qint64(1) << 30);
        // The limit exists only inside this block, so the checks after it, which allocate too, run
        // with the old limits back.
        QVERIFY(limit.isset());
        try {
            // Any exception derived from std::exception counts as the failure.
            rows ? grid.setrowcount(std::numeric_limits<int>::max()) : grid.setcolcount(std::numeric_limits<int>::max());
        } catch (const std::exception &) {
            failed = true;
        }
    }
    QVERIFY(failed);
    QCOMPARE(rowsinserting.count(), 0);
    QCOMPARE(colsinserting.count(), 0);
    QCOMPARE(grid.rowcount(), 5);
    QCOMPARE(grid.colcount(), 5);
    QCOMPARE(grid.model()->rowCount(), 4);
    QCOMPARE(grid.model()->columnCount(), 5);
    QCOMPARE(grid.cell(1, 2), u"kept"_s);
    // Seven grid rows are six model rows, so a modest growth still succeeds after the failed one.
    grid.setrowcount(7); // and it still works
    QCOMPARE(grid.model()->rowCount(), 6);
#endif
}

void TestToolkit::fixedcolumnlinesupwithitsrows_data()
{
    QTest::addColumn<int>("down");     // rows scrolled down
    QTest::addColumn<bool>("sideways"); // scrolled to the right end
    QTest::newRow("as laid out") << 0 << false;
    QTest::newRow("down") << 7 << false;
    QTest::newRow("sideways") << 0 << true;
    QTest::newRow("both ways") << 7 << true;
    // 1000 is past the vertical scrollbar's maximum; setValue clamps it into range, so the view
    // lands on its last rows.
    QTest::newRow("to the last row") << 1000 << true;
}

// Seven columns of 80 in a 300 by 240 grid with 41 rows need both scrollbars; after scrolling,
// comparefixedcolumn checks the grid, told whether it was scrolled sideways.
void TestToolkit::fixedcolumnlinesupwithitsrows()
{
    QFETCH(int, down);
    QFETCH(bool, sideways);
    // Titles as the planner's: Chinese ones beside a column 0 of Latin text.
    QWidget window;
    window.resize(320, 260);
    Tstringgrid grid(&window);
    grid.setGeometry(8, 8, 300, 240);
    grid.setcolcount(7);
    grid.setrowcount(41);
    const QStringList titles{u"No"_s, u"本期倍数"_s, u"本期投入"_s, u"累计投入"_s, u"本期收益"_s, u"当期利润"_s,
                             u"当期利润率(%)"_s};
    for (int c = 0; c < 7; ++c) {
        grid.setcell(c, 0, titles[c]);
        grid.setcolwidth(c, 80);
        for (int r = 1; r < 41; ++r)
            grid.setcell(c, r, u"第%1期"_s.arg(r));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Under QT_SCALE_FACTOR the window's device pixel ratio must equal the factor, so a run that
    // did not scale fails instead of passing as an unscaled one.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) // the scaled run must really scale
        QCOMPARE(window.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    grid.verticalScrollBar()->setValue(down);
    if (sideways)
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    // Lets the scrolling take effect in the view before the comparison.
    QCoreApplication::processEvents();

    VERIFYSTEP(comparefixedcolumn(grid, sideways));
}

// Nothing is selected at first (-1); setitemindex and a click on a button both move the selection,
// and the spy counts two clicked signals across those two changes. Clearing with -1 keeps the
// items.
void TestToolkit::radiogroupselects()
{
    Tradiogroup group;
    group.setitems({u"二码"_s, u"三码"_s});
    group.setcolumns(2);
    QSignalSpy clicked(&group, &Tradiogroup::clicked);
    QCOMPARE(group.itemindex(), -1);
    group.setitemindex(0);
    QCOMPARE(group.itemindex(), 0);
    group.button(1)->click();
    QCOMPARE(group.itemindex(), 1);
    QVERIFY(!group.button(0)->isChecked());
    QCOMPARE(clicked.count(), 2);
    // Only the selection takes the Tab focus.
    QCOMPARE(group.button(1)->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(group.button(0)->focusPolicy(), Qt::ClickFocus);
    group.setitemindex(-1);
    QCOMPARE(group.itemindex(), -1);
    QCOMPARE(group.items(), (QStringList{u"二码"_s, u"三码"_s}));
}

void TestToolkit::taborderisaring_data()
{
    QTest::addColumn<bool>("withpages");
    QTest::newRow("plain controls") << false;
    QTest::newRow("with a page control") << true;
}

// Puts five controls in a window, orders some with settaborder, then walks the focus chain from
// first both ways with accessibility::tabring and compares it with the expected ring closed by
// first again. With pages, forward is first, pages, inpage, group, last, first and backward is
// first, last, group, inpage, pages, first.
void TestToolkit::taborderisaring()
{
    QFETCH(bool, withpages);
    QWidget window;
    // Object names are what the rings are compared by.
    const auto make = [&window](auto *w, const char *name) {
        w->setObjectName(QLatin1StringView(name));
        return w;
    };
    // Made before the others, so Qt's own chain would reach it from the last one.
    QLineEdit *stray = make(new QLineEdit(&window), "stray");
    QPushButton *first = make(new QPushButton(u"1"_s, &window), "first");
    auto *pages = make(new QTabWidget(&window), "pages");
    auto *page = new QWidget;
    QPushButton *inpage = make(new QPushButton(u"2"_s, page), "inpage");
    pages->addTab(page, u"页"_s);
    Tradiogroup *group = make(new Tradiogroup(&window), "group");
    group->setitems({u"甲"_s, u"乙"_s});
    group->setitemindex(1);
    QPushButton *last = make(new QPushButton(u"3"_s, &window), "last");
    // std::exchange hands back the old y and stores y + 60, so the five controls sit at y 0, 60,
    // 120, 180 and 240, each 50 high, without overlapping.
    int y = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{stray, first, pages, group, last})
        w->setGeometry(0, std::exchange(y, y + 60), 200, 50);
    QStringList ring{u"first"_s, u"group"_s, u"last"_s};
    if (withpages) {
        settaborder({first, pages, inpage, group, last});
        ring.insert(1, u"pages"_s);
        ring.insert(2, u"inpage"_s);
    } else {
        // Hidden, the page control and the button on it cannot take focus, and settaborder is
        // given only the three others.
        pages->hide();
        settaborder({first, group, last});
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QString arrow = u" > "_s;
    QCOMPARE(accessibility::tabring(first).join(arrow), (ring + QStringList{ring.first()}).join(arrow));
    QStringList backward = ring;
    // Going backward keeps first at the start and reverses the rest: first, group, last becomes
    // first, last, group.
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(accessibility::tabring(first, false).join(arrow), (backward + QStringList{ring.first()}).join(arrow));
    // Left out of the ring, the stray box still takes a click.
    QVERIFY(stray->focusPolicy() & Qt::ClickFocus);
    QVERIFY(!(stray->focusPolicy() & Qt::TabFocus));
}

// A screen reader asks each cell whether it has the focus: once the focus is
// on another control, no cell of the grid may say so; back in the grid, the
// cell it left is the current one again.
void TestToolkit::gridcellsaynotfocusedoncethefocusleaves()
{
    QWidget window;
    auto *grid = new Tstringgrid(&window);
    grid->setGeometry(0, 0, 300, 200);
    grid->setrowcount(4);
    grid->setcolcount(3);
    auto *button = new QPushButton(u"确定"_s, &window);
    button->setGeometry(0, 210, 100, 30);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus arrives as from the Tab key; Down and Right then make a cell current, so exactly one
    // cell has the focus to report.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    const QModelIndex current = grid->currentIndex();
    QVERIFY(current.isValid());
    // Counts the cells of the grid's accessible table whose state says focused.
    const auto focusedcells = [&] {
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
        int focused = 0;
        for (int k = 0; k < table->childCount(); ++k)
            focused += table->child(k)->state().focused ? 1 : 0;
        return focused;
    };
    QCOMPARE(focusedcells(), 1);
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedcells(), 0);
    // Returning by Backtab must keep the current index that the arrow keys chose.
    grid->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(grid->currentIndex(), current);
    QCOMPARE(focusedcells(), 1);
}

// A dialog gets the stays-on-top hint only when its owner's window has it; the owner can be a
// widget inside that window, as the line edit is, and a null owner gives no hint.
void TestToolkit::dialogsoverawindowontopstayontop()
{
    QWidget ontop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), plain;
    QLineEdit inside(&ontop);
    QDialog overtop, overplain, unowned;
    stayabove(&overtop, &inside); // the owner may be any control of that window
    stayabove(&overplain, &plain);
    stayabove(&unowned, nullptr);
    QVERIFY(overtop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!overplain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!unowned.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestToolkit::seamleftoversfailthetest_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("fault");
    QTest::newRow("a box read") << u"box read"_s << QString();
    QTest::newRow("a box not read") << u"box"_s << u"message box: 1 request(s) never read"_s;
    QTest::newRow("a shell request not answered") << u"shell"_s << u"shell: 1 shown with no queued answer"_s;
    QTest::newRow("a file answer used") << u"file answered"_s << QString();
    QTest::newRow("a file answer not used") << u"file answer"_s << u"file dialog: 1 queued answer(s) never used"_s;
    QTest::newRow("a file dialog not answered") << u"file dialog"_s << u"file dialog: 1 shown with no queued answer"_s;
    QTest::newRow("a print answer not used") << u"print answer"_s << u"print dialog: 1 queued answer(s) never used"_s;
    QTest::newRow("a print dialog not answered")
        << u"print dialog"_s << u"print dialog: 1 shown with no queued answer"_s;
}

// Runs one step against the seams, then expects takeleftovers to report exactly what that step
// left unconsumed, in the seam's own words, or nothing.
void TestToolkit::seamleftoversfailthetest()
{
    QFETCH(QString, step);
    QFETCH(QString, fault);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The dialogs are answered in this temporary folder; a queued bare name comes back joined to
    // it.
    const Tfiledialogsetup setup{u"文本文件(*.txt)"_s, u"txt"_s, folder.path(), QString()};
    QPrinter printer;
    // startsWith lets "box" and "box read" share the showing of the message.
    if (step.startsWith(u"box"))
        messages::showmessage(u"x"_s);
    if (step == u"box read")
        QCOMPARE(takemessagetexts(), QStringList{u"x"_s});
    if (step == u"shell")
        shellopen(nullptr, u"http://www.qorvel3d.example"_s, Tshowmode::normal);
    // "file answered" also starts with "file answer", so it queues the name that askopenfile then
    // consumes.
    if (step.startsWith(u"file answer"))
        filedialogs::seam().queueanswer(u"a.txt"_s);
    if (step == u"file answered")
        QCOMPARE(askopenfile(nullptr, setup), QDir(folder.path()).filePath(u"a.txt"_s));
    // With nothing queued the save dialog reads as cancelled, returning an empty string and
    // leaving a leftover.
    if (step == u"file dialog")
        QCOMPARE(asksavefile(nullptr, setup), QString()); // cancelled
    if (step == u"print answer")
        printdialogs::seam().queueanswer(folder.filePath(u"a.pdf"_s));
    // With nothing queued askprinter returns false and leaves a leftover.
    if (step == u"print dialog")
        QVERIFY(!askprinter(nullptr, printer));

    QCOMPARE(takeleftovers(), fault.isEmpty() ? QStringList() : QStringList{fault});
    QCOMPARE(takeleftovers(), QStringList()); // told once, then forgotten
}

// A Tseamscope puts a fresh seam in front of the one in use: inside it neither the outer message
// nor the outer queued answer is seen, and on leaving the block both are there again.
void TestToolkit::anestedseamkeepstheenclosingone()
{
    messages::showmessage(u"outer"_s);
    filedialogs::seam().queueanswer(u"outer.txt"_s);
    {
        Tseamscope<Tseam<messages::shown>> boxes(messages::seam());
        Tseamscope<Tseam<filedialogs::shown, QString>> files(filedialogs::seam());
        QCOMPARE(takemessagetexts(), QStringList());
        messages::showmessage(u"inner"_s);
        QCOMPARE(takemessagetexts(), QStringList{u"inner"_s});
        filedialogs::seam().queueanswer(u"inner.txt"_s);
        QCOMPARE(askopenfile(nullptr, {u"文本文件(*.txt)"_s, u"txt"_s, QDir::tempPath(), QString()}),
                 QDir(QDir::tempPath()).filePath(u"inner.txt"_s));
        // Everything the inner scopes held was consumed, so they report nothing.
        QCOMPARE(takeleftovers(), QStringList());
    }
    // The enclosing seam is still active once the inner scopes have ended.
    QVERIFY(messages::seam().active());
    QCOMPARE(takemessagetexts(), QStringList{u"outer"_s});
    QCOMPARE(askopenfile(nullptr, {u"文本文件(*.txt)"_s, u"txt"_s, QDir::tempPath(), QString()}),
             QDir(QDir::tempPath()).filePath(u"outer.txt"_s));

    // An inner scope's leftovers are its own, not the enclosing scope's.
    auto outer = messages::seam().open();
    // open and close bracket a scope by hand; close hands back that scope's leftovers, so the
    // enclosing takeleftovers sees none of them.
    messages::showmessage(u"left"_s);
    QCOMPARE(messages::seam().close(std::move(outer)), QStringList{u"message box: 1 request(s) never read"_s});
    QCOMPARE(takeleftovers(), QStringList());
}

// A full stop is added after a letter, a digit, a Chinese character or '/', and not after '.',
// ',', '!' or a blank; the empty message stays empty.
void TestToolkit::errortext_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("chinese") << u"文件没找到"_s << u"文件没找到."_s;
    QTest::newRow("letter") << u"Error: not a Hex String"_s << u"Error: not a Hex String."_s;
    QTest::newRow("digit") << u"I/O 错误 5"_s << u"I/O 错误 5."_s;
    QTest::newRow("full stop") << u"Error: the last char is NULL char."_s << u"Error: the last char is NULL char."_s;
    QTest::newRow("comma") << u"a,"_s << u"a,"_s;
    QTest::newRow("exclamation") << u"无法投注！!"_s << u"无法投注！!"_s;
    QTest::newRow("blank") << u"abc "_s << u"abc "_s;
    // '/' (0x2F) comes right after '.' (0x2E) in code order and still gets the stop.
    QTest::newRow("slash sorts after") << u"a/"_s << u"a/."_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestToolkit::errortext()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(messages::errortext(message), shown);
}

// guard runs the lambda, catches what it throws, shows it as an error and returns normally;
// reached stays 1, so the rest of the lambda is skipped. A std::exception is shown by its what()
// text with the stop added.
void TestToolkit::guardshowsthefailureandreturns()
{
    int reached = 0;
    guard([&] {
        reached = 1;
        throw AppError(u"被 0 除"_s);
        reached = 2;
    });
    QCOMPARE(reached, 1);
    guard([] { throw std::out_of_range("index"); });
    guard([] { throw std::bad_alloc(); }); // in the program's words, not "std::bad_alloc"
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0].text, u"被 0 除."_s);
    QCOMPARE(shown[0].caption, u"Qorvel3D时时彩自动选号器"_s);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].buttons, QStringList{u"OK"_s}); // the standard button; Chinese once translated
    QCOMPARE(shown[1].text, u"index."_s);
    QCOMPARE(shown[2].text, u"内存不足."_s);
}

// showmessage is a plain note without an icon under the program's caption, while showprintfailure
// is a critical box captioned 错误; both carry the Chinese button text without any translation
// loaded, unlike guard's error box.
void TestToolkit::plainmessage()
{
    messages::showmessage(u"请输入三位数字"_s);
    messages::showprintfailure(u"请安装打印机！"_s);
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, u"请输入三位数字"_s);
    QCOMPARE(shown[0].caption, u"Qorvel3D时时彩自动选号器"_s);
    QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(shown[0].buttons, QStringList{u"确定"_s});
    QCOMPARE(shown[1].text, u"请安装打印机！"_s);
    QCOMPARE(shown[1].caption, u"错误"_s);
    QCOMPARE(shown[1].icon, QMessageBox::Critical);
    QCOMPARE(shown[1].buttons, QStringList{u"确定"_s});
}

// Loads the Chinese translation, shows an error, then removes and deletes the translators before
// checking anything, so a failed check cannot leave them installed for the test functions that
// follow.
void TestToolkit::errorboxreadschineseoncetranslated()
{
    // QTEST_MAIN creates a QApplication for a widget test, so the cast finds it.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    loadchinesetranslation(*app);
    // The translators found as children of the application are taken as those just loaded; an
    // empty list means none loaded.
    const QList<QTranslator *> loaded = app->findChildren<QTranslator *>();
    messages::showerror(u"文件没找到"_s);
    for (QTranslator *translator : loaded) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QVERIFY2(!loaded.isEmpty(), "Qt's Chinese translation (qt6-translations-l10n) did not load");
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].buttons, QStringList{u"确定"_s});
}

void TestToolkit::datafilesbesideorinstalled_data()
{
    QTest::addColumn<QStringList>("present"); // files made under a prefix with bin/ and share/
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program") << QStringList{u"bin/附属/flash.txt"_s} << u"bin/附属/flash.txt"_s;
    QTest::newRow("installed") << QStringList{u"share/qorvel3d/附属/flash.txt"_s} << u"share/qorvel3d/附属/flash.txt"_s;
    QTest::newRow("beside comes first")
        << QStringList{u"bin/附属/flash.txt"_s, u"share/qorvel3d/附属/flash.txt"_s} << u"bin/附属/flash.txt"_s;
    // When the file exists nowhere, datafile still returns the path beside the program.
    QTest::newRow("nowhere: beside, where it is then missing") << QStringList() << u"bin/附属/flash.txt"_s;
}

// Creates the listed files empty under a temporary prefix with a bin folder and asks datafile for
// the relative name from bin/; the expected path is in native separators, as datafile returns it.
void TestToolkit::datafilesbesideorinstalled()
{
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(u"bin"_s));
    for (const QString &file : present) {
        // QFileInfo::path gives the file's folder for mkpath; opening for writing then creates the
        // file empty.
        QVERIFY(root.mkpath(QFileInfo(file).path()));
        QFile made(root.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    QCOMPARE(datafile(root.filePath(u"bin"_s) + u'/', u"附属/flash.txt"_s), QDir::toNativeSeparators(root.filePath(found)));
}

// helptarget finds the guide beside the program or installed; on Windows a demonstration program
// beside it comes before the guide. A folder bearing either name is not taken, and an empty string
// means nothing to open.
void TestToolkit::helpopenstheguide_data()
{
    QTest::addColumn<QStringList>("present"); // made under a prefix with bin/ and share/
    QTest::addColumn<QString>("opened");      // empty: nothing
    QTest::newRow("portable") << QStringList{u"bin/软件演示.html"_s} << u"bin/软件演示.html"_s;
    QTest::newRow("installed") << QStringList{u"share/qorvel3d/软件演示.html"_s} << u"share/qorvel3d/软件演示.html"_s;
    QTest::newRow("missing") << QStringList() << QString();
    QTest::newRow("a folder of that name") << QStringList{u"bin/软件演示.html/"_s} << QString();
#ifdef Q_OS_WIN
    QTest::newRow("the demonstration program first")
        << QStringList{u"bin/软件演示.exe"_s, u"bin/软件演示.html"_s} << u"bin/软件演示.exe"_s;
    QTest::newRow("a folder named as the program")
        << QStringList{u"bin/软件演示.exe/"_s, u"bin/软件演示.html"_s} << u"bin/软件演示.html"_s;
#else
    QTest::newRow("not the Windows program") << QStringList{u"bin/软件演示.exe"_s} << QString();
#endif
}

void TestToolkit::helpopenstheguide()
{
    QFETCH(QStringList, present);
    QFETCH(QString, opened);
    QTemporaryDir prefix;
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(u"bin"_s));
    for (const QString &file : present) {
        // A trailing slash marks a folder to make under that name instead of a file.
        if (file.endsWith(u'/')) {
            QVERIFY(root.mkpath(file));
            continue;
        }
        QVERIFY(root.mkpath(QFileInfo(file).path()));
        QFile made(root.filePath(file));
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    // The program folder is passed with a trailing slash, as for datafile.
    const QString target = helptarget(root.filePath(u"bin"_s) + u'/');
    QCOMPARE(target, opened.isEmpty() ? QString() : QDir::toNativeSeparators(root.filePath(opened)));
}

void TestToolkit::allascii_data()
{
    // Read eight bytes at a time: a high bit in the first word, in the last
    // whole word and in the tail must all be seen.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ascii");
    QTest::newRow("empty") << QByteArray() << true;
    // Lengths 1 and 7 are tail only, 8 one whole word, 9 a word and a tail, 16 two words and 17
    // two words and a tail; 0x7F is the highest ASCII byte and must pass.
    for (const int length : {1, 7, 8, 9, 16, 17}) {
        QTest::addRow("%d ASCII bytes", length) << QByteArray(length, '\x7F') << true;
        // The QSet drops repeated positions, so length 1 yields one row at 0 instead of three rows
        // with the same name; length 9 puts 0x80 at 0, 4 and 8.
        for (const int at : QSet<int>{0, length / 2, length - 1}) {
            QByteArray bytes(length, 'a');
            bytes[at] = '\x80';
            QTest::addRow("%d bytes, 0x80 at %d", length, at) << bytes << false;
        }
    }
}

void TestToolkit::allascii()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ascii);
    QCOMPARE(gbk::allascii(QByteArrayView(bytes)), ascii);
    // fromLatin1 maps each byte to the code point of the same value, so the UTF-16 overload sees
    // U+0080 where the bytes had 0x80 and must agree.
    QCOMPARE(gbk::allascii(QStringView(QString::fromLatin1(bytes))), ascii);
}

void TestToolkit::gbkroundtrip()
{
    const QString text = u"出品：Qorvel 工作室 3D排列三"_s;
    const QByteArray bytes = gbk::encode(text);
    QCOMPARE(bytes.left(4), QByteArray("\xB3\xF6\xC6\xB7")); // 出品
    // The text has nine characters outside ASCII at two bytes each (出, 品, ：, 工, 作, 室, 排, 列, 三) and
    // ten ASCII characters at one byte each, 28 bytes in all.
    QCOMPARE(bytes.size(), 2 * 9 + 10);
    QCOMPARE(gbk::decode(bytes), text);
    // Trail bytes may be "\" (0x5C): 乗 is 81 5C.
    QCOMPARE(gbk::decode(QByteArray("\x81\x5C")), u"乗"_s);
}

// Text GBK cannot hold throws AppError, here an emoji beyond the BMP and Hangul.
void TestToolkit::gbkrefusestextitcannothold()
{
    QVERIFY_THROWS_EXCEPTION(AppError, gbk::encode(u"票😀"_s));
    QVERIFY_THROWS_EXCEPTION(AppError, gbk::encode(u"한국"_s));
    // A refusal leaves no mark on the next text.
    QCOMPARE(gbk::encode(u"票"_s), QByteArray("\xC6\xB1"));
    // A failed appendencoded leaves the buffer as it was, so the later appends follow straight on
    // from "1\r\n".
    QByteArray appended("1\r\n");
    QVERIFY_THROWS_EXCEPTION(AppError, gbk::appendencoded(appended, u"😀"_s));
    gbk::appendencoded(appended, u"16"_s);
    gbk::appendencoded(appended, u"票"_s);
    QCOMPARE(appended, QByteArray("1\r\n16\xC6\xB1"));
    QString decoded = u"x"_s;
    // appenddecoded adds to the text already in decoded rather than replacing it.
    gbk::appenddecoded(decoded, "16\xC6\xB1");
    QCOMPARE(decoded, u"x16票"_s);
}

namespace {

// A JPEG written by Qt's own encoder, so the test does not rely on our decoder
// to make its input.
QByteArray encodedbyqt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the decoded colours close to the source. If Qt has no JPEG writer, save
    // fails and bytes stays empty, which decodesjpeg turns into a skip.
    image.save(&buffer, "JPG", 95);
    return bytes;
}

} // namespace

void TestToolkit::decodesjpeg_data()
{
    QTest::addColumn<QImage>("source");
    // The colour picture is red on the left and blue from x = 20; the grey one is 17 by 9, neither
    // side a multiple of JPEG's 8-pixel blocks.
    QImage colour(40, 24, QImage::Format_RGB32);
    colour.fill(qRgb(200, 30, 30));
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 24; ++y)
            colour.setPixel(x, y, qRgb(20, 40, 220));
    QImage grey(17, 9, QImage::Format_Grayscale8);
    grey.fill(180);
    QTest::newRow("colour") << colour;
    QTest::newRow("greyscale") << grey;
}

void TestToolkit::decodesjpeg()
{
    QFETCH(QImage, source);
    const QByteArray bytes = encodedbyqt(source);
    if (bytes.isEmpty())
        QSKIP("Qt has no JPEG writer here");
    const QImage image = decodejpeg(bytes);
    QCOMPARE(image.size(), source.size());
    // Samples two pixels, each inset from a corner and away from the colour edge at x = 20 where
    // compression blurs; each channel must be within 11 of the source. For the colour picture
    // these are (2, 2) and (37, 21).
    for (const QPoint at : {QPoint(2, 2), QPoint(source.width() - 3, source.height() - 3)}) {
        const QColor want = source.pixelColor(at), got = image.pixelColor(at);
        QVERIFY2(qAbs(want.red() - got.red()) < 12 && qAbs(want.green() - got.green()) < 12
                     && qAbs(want.blue() - got.blue()) < 12,
                 qPrintable(got.name() + u" for "_s + want.name()));
    }
}

void TestToolkit::brokenjpegfailswithlibjpegsmessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << u"Empty input file"_s;
    QTest::newRow("not a jpeg") << QByteArray("GIF89a plus some more bytes") << u"Not a JPEG file"_s;
    QByteArray header = encodedbyqt(QImage(8, 8, QImage::Format_RGB32));
    // Twenty bytes hold only the start of a real file; any non-empty message passes, since every
    // message starts with the empty one.
    QTest::newRow("header only") << header.left(20) << u""_s;
}

// decodejpeg must throw AppError for each broken input, with a message that starts with the
// expected text and is never empty.
void TestToolkit::brokenjpegfailswithlibjpegsmessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        decodejpeg(bytes);
        QFAIL("a broken picture was decoded");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(message) && !error.message().isEmpty(), qPrintable(error.message()));
    }
}

// QTEST_MAIN writes main for this class; the members defined below it are already declared in the
// class, and the moc file included at the end serves Q_OBJECT.
QTEST_MAIN(TestToolkit)
// What went wrong decides a command line's exit status, not the words of the
// message: the user's input 2, a file or memory 1; a file's failure says it is one.
void TestToolkit::errorscarrytheirkind()
{
    const struct
    {
        errorkind kind;
        int status;
    } statuses[] = {{errorkind::input, 2}, {errorkind::usage, 2}, {errorkind::io, 1}, {errorkind::memory, 1}};
    for (const auto &s : statuses)
        QCOMPARE(exitstatus(s.kind), s.status);
    // An AppError made with only a message is of the input kind.
    QCOMPARE(AppError(u"值不对"_s).kind(), errorkind::input);
    QTemporaryDir folder;
    try {
        // Reading a missing file fails with an io error, whatever its message.
        readwholefile(folder.filePath(u"没有.txt"_s));
        QFAIL("a missing file was read");
    } catch (const AppError &error) {
        QCOMPARE(error.kind(), errorkind::io);
    }
    try {
        // The folder does not exist, so saving fails as io too.
        savebytes(folder.filePath(u"没有/表.txt"_s), "x");
        QFAIL("a file was written into a missing folder");
    } catch (const AppError &error) {
        QCOMPARE(error.kind(), errorkind::io);
    }
}

namespace {

// Each entry gives the option, the name of its value, its help text and, on --text only, a fourth
// field set true; --quiet has an empty value name and reads back with an empty value. The help of
// --text holds a newline, which optionlines continues under the help column.
const QList<optionentry> sometable{
    {u"--text"_s, u"文件"_s, u"开奖历史\n- 为标准输入"_s, true},
    {u"--type"_s, u"2|3"_s, u"类型"_s},
    {u"--quiet"_s, {}, u"不说话"_s},
};

} // namespace

void TestToolkit::readsoptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("values"); // "name=value;…" as read, or the error
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<int>("kind"); // -1: no error
    // Values come out sorted by option name: given as text, type, quiet, they read as quiet, text,
    // type; the "--type=3" and the "--text a.txt" forms both work.
    QTest::newRow("spaced and joined") << QStringList{u"--text"_s, u"a.txt"_s, u"--type=3"_s, u"--quiet"_s}
                                       << u"--quiet=;--text=a.txt;--type=3"_s << QStringList() << -1;
    // A value that starts with one dash is taken as the value, while "--quiet" after --type is
    // not.
    QTest::newRow("a value that starts with a dash") << QStringList{u"--type"_s, u"-5"_s} << u"--type=-5"_s
                                                     << QStringList() << -1;
    // Arguments that are not options, "-" among them, pass through in order as others.
    QTest::newRow("others, standard input among them") << QStringList{u"a"_s, u"-"_s, u"--quiet"_s}
                                                       << u"--quiet="_s << QStringList{u"a"_s, u"-"_s} << -1;
    // An unknown option is a usage error; a missing value and an option given twice are input
    // errors.
    QTest::newRow("unknown") << QStringList{u"--fast"_s} << u"未知的参数：--fast"_s << QStringList()
                             << int(errorkind::usage);
    QTest::newRow("no value") << QStringList{u"--text"_s} << u"参数 --text 缺少取值"_s << QStringList()
                              << int(errorkind::input);
    QTest::newRow("an option taken as a value") << QStringList{u"--type"_s, u"--quiet"_s}
                                                << u"参数 --type 缺少取值"_s << QStringList() << int(errorkind::input);
    QTest::newRow("twice") << QStringList{u"--type=2"_s, u"--type"_s, u"3"_s} << u"参数 --type 给了不止一次"_s
                           << QStringList() << int(errorkind::input);
}

// The values column is both what is read and the expected message, so a row either reads
// successfully with kind -1 or throws with that kind and message.
void TestToolkit::readsoptions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, values);
    QFETCH(QStringList, others);
    QFETCH(int, kind);
    try {
        const Tgivenoptions given = readoptions(args, sometable);
        QCOMPARE(kind, -1);
        QStringList read;
        for (auto it = given.values.begin(); it != given.values.end(); ++it)
            read.append(it.key() + u'=' + it.value());
        QCOMPARE(read.join(u';'), values);
        QCOMPARE(given.others, others);
    } catch (const AppError &error) {
        QCOMPARE(int(error.kind()), kind);
        QCOMPARE(error.message(), values);
    }
}

void TestToolkit::writestheusagefromthetable()
{
    // Without a width the synopsis is one line, --text bare and the others bracketed. With width
    // 30, "用法：x --text 文件" already takes 19 columns, counting 用, 法, ：, 文 and 件 as two each, and "
    // [--type 2|3]" would bring it to 32, so it wraps; the next line is indented 8, the width of
    // "用法：x ".
    QCOMPARE(synopsis(u"用法：x"_s, sometable), u"用法：x --text 文件 [--type 2|3] [--quiet]"_s);
    // Wrapped under the first option, a Chinese character counting two columns.
    QCOMPARE(synopsis(u"用法：x"_s, sometable, 30), u"用法：x --text 文件\n        [--type 2|3] [--quiet]"_s);
    // Each option and its value are padded to the widest, "--text 文件" at 11 columns, plus two
    // blanks, so after the two-blank indent the help starts at column 15; the second help line of
    // --text starts there too.
    QCOMPARE(optionlines(sometable), u"  --text 文件  开奖历史\n"
                                     "               - 为标准输入\n"
                                     "  --type 2|3   类型\n"
                                     "  --quiet      不说话\n"_s);
}

// Short work shows no box; from 200 ms on the program's clock it does, and a
// cancel stops the work.
void TestToolkit::progressshowsafterafifthofasecond()
{
    // Time moves here only through clock.advance, so the moment of each report is exact.
    Tmanualclock clock;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Tprogress progress(&window, u"标题"_s, u"正在算…"_s);
    const auto report = progress.report();
    // report(done, total) returns true while the work may go on.
    QVERIFY(report(1, 10));
    // One tick short of showafter no box appears; one more tick reaches it and the next report
    // shows the box, so reaching showafter is enough.
    clock.advance(Tprogress::showafter - 1);
    QVERIFY(report(2, 10));
    QVERIFY(!progress.shown());
    clock.advance(1);
    QVERIFY(report(3, 10));
    QVERIFY(progress.shown());
    auto *box = window.findChild<QProgressDialog *>();
    QVERIFY(box);
    QCOMPARE(box->value(), 300);
    QCOMPARE(box->windowTitle(), u"标题"_s);
    // Once the box is cancelled the next report returns false, which tells the work to stop.
    box->cancel();
    QVERIFY(!report(4, 10));
}

#include "test_toolkit.moc"
