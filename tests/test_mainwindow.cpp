// The main window driven through its controls: its design state, the two-position
// plan cycle typed and entered as a user does, and the copied numbers.
#include "app/u_about.h"
#include "app/u_main.h"
#include "planner/u_gudingjihua.h"
#include "tests/accessibility.h"
#include "tests/gridcheck.h"
#include "tests/windowtest.h"
#include "toolkit/messages.h"
#include "toolkit/clicklabel.h"
#include "toolkit/programfiles.h"
#include "toolkit/radiogroup.h"
#include "toolkit/shell.h"
#include "toolkit/stringgrid.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

// Qt Test fixture for the main window. init builds and shows a fresh Tfrmmain for every test, and
// cleanup destroys it together with the program-wide frmgudingjihua and frmabout, so each test
// starts with neither of them created. Controls are looked up by object name on each call rather
// than kept, because the window is replaced between tests.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void designstate();
    void layout_data();
    void layout();
    void taborder_data();
    void taborder();
    void codetableisbuilt();

    void plancycle_data();
    void plancycle();
    void modeswitchmidplannevershits_data();
    void modeswitchmidplannevershits();
    void refuseddraw_data();
    void refuseddraw();
    void hitendstheplanuntilnewplan();
    void newplanafteranormalperiodemptiesthesecondbox();
    void typeswitchresetsthewindow();

    void threepositionplanfollowstheeditedbox();
    void refusedsecondlatestdraw_data();
    void refusedsecondlatestdraw();
    void copiesthenumbers();
    void copiesathreepositionbet();
    void copyofanemptygridkeepstheclipboard();
    void enteronanotherbuttonpressesthatbutton();
    void closebuttonclosesthewindow();
    void plannerbuttonopensoneplanner();
    void aboutboxiscreatedonce();
    void fixedcolumnslineupafterdraws();
    void pastedlinebreaksareremoved();
    void helpandweblinksasktheshell();
    void whatcannotbeopenedissaid_data();
    void whatcannotbeopenedissaid();
    void helpopenstheguidebesidetheprogram_data();
    void helpopenstheguidebesidetheprogram();

    void everycontrolhasaname_data();
    void everycontrolhasaname();
    void controlnames_data();
    void controlnames();
    void linksopenbykeyboard_data();
    void linksopenbykeyboard();
    void linksarepressableforscreenreaders();
    void numbersgridnamecarriesthecount();
    void windowroles();

private:
    // Looks the control up by object name under the current window through findcontrol. A pointer
    // it returns is only good until cleanup resets m_window.
    template <typename T>
    T *control(const char *name) const
    {
        return findcontrol<T>(m_window.get(), name);
    }
    // grdjihua is the plan log: one title row, then one row per logged period with columns for the
    // period, the latest draw and the bet.
    Tstringgrid *log() const { return control<Tstringgrid>("grdjihua"); }
    // grdcode lists the numbers of the current bet: a title row, then one number per row split
    // into three digit columns.
    Tstringgrid *numbers() const { return control<Tstringgrid>("grdcode"); }
    QLineEdit *latest() const { return control<QLineEdit>("edtzuijingcode2"); }
    // edtzuijingcode1 is only enabled while 三码 is chosen (designstate and
    // typeswitchresetsthewindow). For 三码 its text decides the next bet, as
    // threepositionplanfollowstheeditedbox shows.
    QLineEdit *secondlatest() const { return control<QLineEdit>("edtzuijingcode1"); }
    QPushButton *generate() const { return control<QPushButton>("btngencode"); }
    // Enters one draw the way a user does: it empties the latest box, types the draw, then presses
    // Return. Return lands on btngencode because that button is the window's default; designstate
    // checks isDefault.
    void press(const QString &draw)
    {
        // Cleared first so the draw replaces what a refused or earlier press left in the box
        // instead of being appended to it.
        latest()->clear();
        // Qt Test types only Latin-1 keys; other text is put in as if pasted.
        if (std::all_of(draw.begin(), draw.end(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(latest(), draw);
        else
            latest()->insert(draw);
        // Return presses the default button. While that button is disabled after a hit, the press
        // does nothing, which hitendstheplanuntilnewplan relies on.
        QTest::keyClick(latest(), Qt::Key_Return);
    }
    // count defaults to 250, the size of a two-position bet. With odd/even, each fixed digit takes
    // 5 of 10 values and the third digit is free: 5*5*10. A three-position bet fixes all three
    // digits: 5*5*5 = 125.
    void verifybet(const QString &plantext, int count = 250);
    Tradiogroup *type() const { return control<Tradiogroup>("opttype"); }

    // Optional so that init can emplace a fresh set for each test and cleanup can pass the set to
    // RELEASESEAMS once the windows using it are gone.
    std::optional<Tquietseams> m_seams;
    std::unique_ptr<Tfrmmain> m_window;
};

void TestMainWindow::init()
{
    // The seams are set up before the window is built, so anything the window asks of them while
    // it is being constructed is already caught.
    m_seams.emplace();
    m_window = std::make_unique<Tfrmmain>();
    m_window->show();
    // Waits until the window is on screen. The focus, geometry and tab-order checks only mean
    // something for a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // The main window goes first. The two singletons are then deleted and nulled, so
    // plannerbuttonopensoneplanner and aboutboxiscreatedonce can assert they start as null. The
    // seams are released last, after every window that might use them.
    m_window.reset();
    delete frmgudingjihua;
    frmgudingjihua = nullptr;
    delete frmabout;
    frmabout = nullptr;
    RELEASESEAMS(m_seams);
}

// The state straight after construction, before any input: the title font, both radio groups at
// their first item, the 二码 button text, and both grids as 5x5 blank design grids.
void TestMainWindow::designstate()
{
    QCOMPARE(m_window->objectName(), u"frmmain"_s);
    QCOMPARE(m_window->windowTitle(), u"Qorvel3D时时彩自动选号器"_s);
    QCOMPARE(control<QLabel>("Label1")->text(), m_window->windowTitle());
    const QFont title = control<QLabel>("Label1")->font();
    QCOMPARE(title.pixelSize(), 33);
    QCOMPARE(title.family(), u"黑体"_s);
    QVERIFY(title.bold() && title.italic());
    QCOMPARE(control<Tradiogroup>("opttype")->itemindex(), 0);
    QCOMPARE(control<Tradiogroup>("opttype")->items(), (QStringList{u"二码"_s, u"三码"_s}));
    QCOMPARE(control<Tradiogroup>("optmode")->itemindex(), 0);
    QCOMPARE(control<Tradiogroup>("optmode")->items(), (QStringList{u"奇偶模式"_s, u"大小模式"_s}));
    QCOMPARE(generate()->text(), u"生成二码"_s);
    QVERIFY(generate()->isEnabled());
    QVERIFY(generate()->isDefault());
    // The second-latest box and its label start disabled because the type starts at index 0, 二码.
    QVERIFY(!secondlatest()->isEnabled());
    QVERIFY(!control<QLabel>("Label2")->isEnabled());
    QVERIFY(latest()->isEnabled());
    QVERIFY(latest()->text().isEmpty());
    QVERIFY(!control<QLineEdit>("edtcopy")->isVisible());
    QCOMPARE(control<QLineEdit>("edtcopy")->focusPolicy(), Qt::NoFocus); // it only carries the clipboard's text
    QCOMPARE(control<QTabWidget>("page")->currentWidget()->objectName(), u"TabSheet1"_s);
    QCOMPARE(control<QTabWidget>("page")->tabText(0), u"位置号码"_s);
    QCOMPARE(control<QTabWidget>("page")->tabText(1), u"直选号码"_s);
    QVERIFY(!control<QLabel>("imglogo")->pixmap().isNull());
    // Both grids keep their design shape until the first draw. After that the log has 3 columns
    // and the numbers grid has 4 (plancycle, verifybet).
    for (Tstringgrid *grid : {log(), numbers()}) {
        QCOMPARE(grid->rowcount(), 5);
        QCOMPARE(grid->colcount(), 5);
        QCOMPARE(grid->cell(0, 0), QString());
    }
    // The initial focus is the first mode radio button, which is also where the tab ring in
    // taborder starts.
    QCOMPARE(m_window->focusWidget(), control<Tradiogroup>("optmode")->button(0));
    QVERIFY(control<QLabel>("lbljushu")->text().isEmpty());
}

// Expected geometry, given in each widget's parent coordinates: the two grids sit at (8,16) inside
// their tab pages, not in the window. The text column is only compared for labels and push
// buttons; it is empty for other widgets.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label6") << u"Label6"_s << QRect(480, 27, 36, 13) << u"官网："_s;
    QTest::newRow("page") << u"page"_s << QRect(16, 48, 433, 441) << QString();
    QTest::newRow("grdjihua") << u"grdjihua"_s << QRect(8, 16, 401, 385) << QString();
    QTest::newRow("lbljushu") << u"lbljushu"_s << QRect(180, 0, 57, 13) << QString();
    QTest::newRow("grdcode") << u"grdcode"_s << QRect(8, 16, 401, 385) << QString();
    QTest::newRow("btnjihua") << u"btnjihua"_s << QRect(328, 40, 57, 25) << u"倍投计划"_s;
    QTest::newRow("btncopy") << u"btncopy"_s << QRect(392, 40, 57, 25) << u"复制号码"_s;
    QTest::newRow("imglogo") << u"imglogo"_s << QRect(472, 48, 193, 177) << QString();
    QTest::newRow("opttype") << u"opttype"_s << QRect(472, 232, 193, 41) << QString();
    QTest::newRow("optmode") << u"optmode"_s << QRect(472, 280, 193, 41) << QString();
    QTest::newRow("Label2") << u"Label2"_s << QRect(472, 328, 99, 13) << u"次新开奖(３位）："_s;
    QTest::newRow("Label3") << u"Label3"_s << QRect(576, 328, 99, 13) << u"最新开奖(３位）："_s;
    QTest::newRow("edtzuijingcode1") << u"edtzuijingcode1"_s << QRect(472, 344, 89, 21) << QString();
    QTest::newRow("edtzuijingcode2") << u"edtzuijingcode2"_s << QRect(576, 344, 89, 21) << QString();
    QTest::newRow("btnnewjihua") << u"btnnewjihua"_s << QRect(488, 392, 75, 25) << u"开始新计划"_s;
    QTest::newRow("btngencode") << u"btngencode"_s << QRect(576, 392, 73, 25) << u"生成二码"_s;
    QTest::newRow("btnabout") << u"btnabout"_s << QRect(488, 456, 37, 25) << u"关于"_s;
    QTest::newRow("btnhelp") << u"btnhelp"_s << QRect(526, 456, 37, 25) << u"帮助"_s;
    QTest::newRow("btnclose") << u"btnclose"_s << QRect(576, 456, 73, 25) << u"关闭"_s;
    QTest::newRow("edtcopy") << u"edtcopy"_s << QRect(480, 2, 89, 21) << QString();
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(QString, text);
    // findChild searches recursively, so controls on the tab pages and inside the radio groups are
    // found as well.
    const QWidget *w = m_window->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), bounds);
    // Only QLabel and QPushButton carry a checked text. For any other widget the text column is
    // ignored.
    if (const auto *label = qobject_cast<const QLabel *>(w))
        QCOMPARE(label->text(), text);
    if (const auto *button = qobject_cast<const QPushButton *>(w))
        QCOMPARE(button->text(), text);
}

// typeindex 1 enables the second-latest box, so it joins the ring. page decides which grid is in
// the ring, because only the shown page's grid can take focus.
void TestMainWindow::taborder_data()
{
    QTest::addColumn<int>("typeindex");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("ring");
    // The design's order, the two links before the type group; the grid is the
    // one of the page shown, the second-latest box is skipped while disabled.
    const auto ring = [](const QStringList &boxes, const QString &grid) {
        // The shared tail of the ring after the boxes. The chosen grid sits between page and
        // btncopy.
        return boxes + QStringList{u"btnnewjihua"_s, u"btngencode"_s, u"btnabout"_s, u"btnhelp"_s, u"btnclose"_s,
                                   u"page"_s, grid, u"btncopy"_s, u"btnjihua"_s, u"Label6"_s, u"lblweb2"_s,
                                   u"opttype"_s};
    };
    QTest::newRow("two positions") << 0 << 0 << ring({u"optmode"_s, u"edtzuijingcode2"_s}, u"grdjihua"_s);
    QTest::newRow("three positions")
        << 1 << 0 << ring({u"optmode"_s, u"edtzuijingcode1"_s, u"edtzuijingcode2"_s}, u"grdjihua"_s);
    QTest::newRow("numbers page") << 0 << 1 << ring({u"optmode"_s, u"edtzuijingcode2"_s}, u"grdcode"_s);
}

// Walks the focus chain from the first mode button, forward and backward. Each walk is expected to
// end back on its starting control.
void TestMainWindow::taborder()
{
    QFETCH(int, typeindex);
    QFETCH(int, page);
    QFETCH(QStringList, ring);
    type()->setitemindex(typeindex);
    control<QTabWidget>("page")->setCurrentIndex(page);
    // Focus only really moves inside the active window, so the walk waits for the window to become
    // active.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget *first = control<Tradiogroup>("optmode")->button(0);

    // Compared as one line each, so a failure shows the whole walk.
    const QString arrow = u" > "_s;
    // The starting control is appended because a complete walk returns to it. For two positions:
    // optmode > edtzuijingcode2 > btnnewjihua > ... > lblweb2 > opttype > optmode.
    QCOMPARE(accessibility::tabring(first).join(arrow), (ring + QStringList{ring.first()}).join(arrow));
    QStringList backward = ring;
    // Reversing from the second entry keeps optmode at the front. The backward walk is therefore
    // optmode > opttype > lblweb2 > ... > edtzuijingcode2 > optmode.
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(accessibility::tabring(first, false).join(arrow), (backward + QStringList{ring.first()}).join(arrow));
}

// codetable holds 1000 entries, one per three-digit number. Each entry holds the hundreds, tens
// and ones digits followed by two zero slots: 123 gives 1,2,3,0,0 and 7 gives 0,0,7,0,0.
void TestMainWindow::codetableisbuilt()
{
    QCOMPARE(codetable.size(), size_t(1000));
    QCOMPARE(QList<int>(codetable[123].begin(), codetable[123].end()), (QList<int>{1, 2, 3, 0, 0}));
    QCOMPARE(QList<int>(codetable[7].begin(), codetable[7].end()), (QList<int>{0, 0, 7, 0, 0}));
    // The executable's folder in the system's own form: C:\Tools\ on Windows, separator included.
    QCOMPARE(apppath, QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/'));
    QVERIFY(apppath.endsWith(QDir::separator()));
}

// Checks the numbers grid against the plan text through planrules. Every listed number must be a
// valid draw that the plan's bet contains, and the numbers must rise strictly, so the list is
// sorted without duplicates.
void TestMainWindow::verifybet(const QString &plantext, int count)
{
    const planrules::plan p = planrules::readplan(plantext);
    const Tstringgrid *grid = numbers();
    // One row per number plus the title row, so a two-position bet gives 251 rows.
    QCOMPARE(grid->rowcount(), count + 1);
    QCOMPARE(grid->colcount(), 4);
    QCOMPARE(grid->cell(0, 0), u"记录期号"_s);
    QCOMPARE(grid->cell(3, 0), u"号码3"_s);
    // Starts at -1 so that 000, whose value is 0, passes the first rising check.
    int previous = -1;
    for (int row = 1; row <= count; ++row) {
        QCOMPARE(grid->cell(0, row), planrules::numberlabel(row));
        const QString number = grid->cell(1, row) + grid->cell(2, row) + grid->cell(3, row);
        QVERIFY(planrules::isdraw(number));
        QVERIFY2(planrules::inbet(number, p), qPrintable(number));
        QVERIFY(number.toInt() > previous);
        previous = number.toInt();
    }
}

// Each row plays a whole plan. The plan logged after a draw is the class of a draw: for 二码 the
// first two digits of the latest draw (385 gives 百十位奇偶), for 三码 the draw in the second-latest box
// at that press.
void TestMainWindow::plancycle_data()
{
    QTest::addColumn<int>("typeindex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("first");     // typed into the second-latest box (三码)
    QTest::addColumn<QStringList>("draws"); // typed one per press into the latest box
    QTest::addColumn<QStringList>("plans"); // one per logged period; a shorter list: the last draw hits
    // Five draws and four plans, so the fifth draw ends the plan. 412 has an even 4 and an odd 1,
    // which hits the 百十位偶奇 plan logged after 258.
    QTest::newRow("二码, odd/even worked sequence")
        << 0 << 0 << QString() << QStringList{u"385"_s, u"472"_s, u"391"_s, u"258"_s, u"412"_s}
        << QStringList{u"百十位奇偶"_s, u"百十位偶奇"_s, u"十个位奇奇"_s, u"百十位偶奇"_s};
    // Three draws, three plans, no hit: 549 starts with a big 5, which misses the 小 of 百十位小大
    // logged after 385.
    QTest::newRow("二码, big/small") << 0 << 1 << QString() << QStringList{u"385"_s, u"549"_s, u"459"_s}
                                    << QStringList{u"百十位小大"_s, u"百十位大小"_s, u"百十位小大"_s};
    // The edges of the digit range: 000 gives 偶偶, and 999, which misses 偶偶, gives 奇奇.
    QTest::newRow("二码, 000 and 999") << 0 << 0 << QString() << QStringList{u"000"_s, u"999"_s}
                                      << QStringList{u"百十位偶偶"_s, u"百十位奇奇"_s};
    // The 三码 plan after 472 is the class of 385 from the second-latest box (奇偶奇). The plan after
    // 390 is the class of 472 (偶奇偶), which 816 then hits with 8, 1 and 6.
    QTest::newRow("三码, odd/even worked sequence") << 1 << 0 << u"385"_s << QStringList{u"472"_s, u"390"_s, u"816"_s}
                                                  << QStringList{u"百十个位奇偶奇"_s, u"百十个位偶奇偶"_s};
    QTest::newRow("三码, 000 000") << 1 << 0 << u"000"_s << QStringList{u"000"_s} << QStringList{u"百十个位偶偶偶"_s};
    // The first press of 385 gives 奇偶奇 and moves 385 into the second-latest box. 123 then hits: 1
    // odd, 2 even, 3 odd.
    QTest::newRow("三码, equal draws, then the same pattern")
        << 1 << 0 << u"385"_s << QStringList{u"385"_s, u"123"_s} << QStringList{u"百十个位奇偶奇"_s};
    QTest::newRow("三码, big/small") << 1 << 1 << u"385"_s << QStringList{u"472"_s, u"999"_s}
                                    << QStringList{u"百十个位小大大"_s, u"百十个位小大小"_s};
}

// Replays one data row through press. On the hitting draw it checks the ended plan, and for 三码 it
// also checks that a new plan can start from the hit.
void TestMainWindow::plancycle()
{
    QFETCH(int, typeindex);
    QFETCH(int, mode);
    QFETCH(QString, first);
    QFETCH(QStringList, draws);
    QFETCH(QStringList, plans);
    const bool three = typeindex == 1;
    // 125 or 250 numbers per bet, as worked out at verifybet.
    const int count = three ? 125 : 250;
    control<Tradiogroup>("optmode")->setitemindex(mode);
    if (three) {
        // The type is clicked first because the second-latest box only takes typed keys once 三码
        // has enabled it.
        type()->button(1)->click();
        QTest::keyClicks(secondlatest(), first);
    }
    for (int i = 0; i < draws.size(); ++i) {
        // Kept to show that a hit leaves the second-latest box alone, and to be entered again as
        // the first draw after the new plan.
        const QString before = secondlatest()->text();
        press(draws[i]);
        // The count label shows the bet size on every accepted press, the hitting one included.
        QCOMPARE(control<QLabel>("lbljushu")->text(), u"共：%1注"_s.arg(count));
        // The draw whose index equals the number of plans is the hit. Rows with as many plans as
        // draws never reach this branch.
        if (i == plans.size()) {
            QCOMPARE(takemessagetexts(), QStringList{u"号码已中出，计划结束"_s});
            QVERIFY(!generate()->isEnabled());
            QCOMPARE(log()->rowcount(), i + 1);
            QCOMPARE(latest()->text(), draws[i]); // the hit is not moved on
            QCOMPARE(secondlatest()->text(), before);
            VERIFYSTEP(verifybet(plans.last(), count)); // the bet that was hit stays listed
            if (three) {
                // 开始新计划 after a hit moves the hit draw into the second-latest box and empties the
                // latest box.
                control<QPushButton>("btnnewjihua")->click();
                QCOMPARE(secondlatest()->text(), draws[i]);
                QVERIFY(latest()->text().isEmpty());
                // In the "equal draws" row, 123 hit. The new plan puts 123 in the second-latest
                // box, and pressing 385 logs 百十个位奇偶奇, the class of 123, as row 1.
                press(before); // one new draw is enough
                QCOMPARE(takemessagetexts(), QStringList());
                QCOMPARE(log()->rowcount(), 2);
                QCOMPARE(log()->cell(2, 1), planrules::classtext(draws[i], planrules::mode(mode)));
            }
            return;
        }
        QCOMPARE(takemessagetexts(), QStringList());
        // Row 0 holds the titles, so draw i is logged in row i + 1.
        const int row = i + 1;
        QCOMPARE(log()->rowcount(), row + 1);
        QCOMPARE(log()->colcount(), 3);
        QCOMPARE(log()->cell(0, 0), u"投注期数"_s);
        QCOMPARE(log()->cell(1, 0), u"最新开奖"_s);
        QCOMPARE(log()->cell(2, 0), u"本期投注"_s);
        QCOMPARE(log()->cell(0, row), u"第%1期"_s.arg(row));
        QCOMPARE(log()->cell(1, row), draws[i]);
        QCOMPARE(log()->cell(2, row), plans[i]);
        VERIFYSTEP(verifybet(plans[i], count));
        // 三码 moves the draw into the second-latest box; 二码 leaves that box empty.
        QCOMPARE(secondlatest()->text(), three ? draws[i] : QString());
        QVERIFY(latest()->text().isEmpty());
        // After each logged period the focus goes back to the latest box, ready for the next draw.
        QCOMPARE(m_window->focusWidget(), latest());
    }
    // The log's first and last columns are sized to 117 once periods have been logged.
    QCOMPARE(log()->horizontalHeader()->sectionSize(0), 117);
    QCOMPARE(log()->horizontalHeader()->sectionSize(2), 117);
    QVERIFY(generate()->isEnabled());
}

void TestMainWindow::modeswitchmidplannevershits_data()
{
    QTest::addColumn<int>("plantype");
    QTest::addColumn<QString>("plan"); // after 385 in odd/even, then 385 in big/small
    QTest::newRow("two positions") << 0 << u"百十位小大"_s;
    QTest::newRow("three positions") << 1 << u"百十个位小大大"_s;
}

// The first press logs the odd/even class of 385. The second press, made in big/small mode, is
// judged in big/small terms, so it does not count as a hit. Row 2 then carries the big/small class
// of 385.
void TestMainWindow::modeswitchmidplannevershits()
{
    // The odd/even plan that 385 leads to is hit by 385 itself; once the mode is
    // switched the same draw can no longer hit it.
    QFETCH(int, plantype);
    QFETCH(QString, plan);
    type()->button(plantype)->click();
    // Set directly, since for 二码 the box is disabled. For 三码 the first plan then comes from this
    // 385, and the second from the 385 that the first press moved there.
    secondlatest()->setText(u"385"_s);
    press(u"385"_s);
    control<Tradiogroup>("optmode")->button(1)->click();
    press(u"385"_s);
    QCOMPARE(takemessagetexts(), QStringList());
    QCOMPARE(log()->rowcount(), 3);
    QCOMPARE(log()->cell(2, 2), plan);
    QVERIFY(generate()->isEnabled());
}

// Every row fails the three-digit rule in its own way. " 12" has three characters but one is a
// blank, and full-width digits are not accepted as digits. press puts the non-ASCII row in by
// insert.
void TestMainWindow::refuseddraw_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("12") << u"12"_s;
    QTest::newRow("1234") << u"1234"_s;
    QTest::newRow("12a") << u"12a"_s;
    QTest::newRow("blank 12") << u" 12"_s;
    QTest::newRow("-12") << u"-12"_s;
    QTest::newRow("full-width") << u"１２３"_s;
}

void TestMainWindow::refuseddraw()
{
    QFETCH(QString, text);
    // On the very first press the log gets its titles before the draw is checked.
    press(text);
    // A refused draw is only reported. The log keeps just its title row and the numbers grid keeps
    // its 5-row design.
    QCOMPARE(takemessagetexts(), QStringList{u"请输入三位数字"_s});
    QCOMPARE(log()->rowcount(), 1);
    QCOMPARE(log()->cell(2, 0), u"本期投注"_s);
    QCOMPARE(numbers()->rowcount(), 5);
    QCOMPARE(numbers()->cell(0, 0), QString());
    // The count label already reads 250 even though this first draw was refused and no bet is
    // listed.
    QCOMPARE(control<QLabel>("lbljushu")->text(), u"共：250注"_s);
    // The refused text stays in the box so the user can correct it.
    QCOMPARE(latest()->text(), text);
    QVERIFY(generate()->isEnabled());

    // In a running plan nothing moves either.
    press(u"385"_s);
    // Snapshot used to prove that a refused press in a running plan leaves the shared code table
    // untouched.
    const planrules::codetabletype before = codetable;
    press(text);
    QCOMPARE(takemessagetexts(), QStringList{u"请输入三位数字"_s});
    QCOMPARE(log()->rowcount(), 2);
    // 250 numbers plus the title row, still the bet from 385.
    QCOMPARE(numbers()->rowcount(), 251);
    QVERIFY(codetable == before);
}

// 385 gives 百十位奇偶. 173 keeps the hundreds, which came true, and the next plan is 百个位奇奇. 135 hits
// it with an odd 1 and an odd 5.
void TestMainWindow::hitendstheplanuntilnewplan()
{
    press(u"385"_s);
    press(u"173"_s); // odd hundreds, odd tens: 百 came true, 十 missed
    press(u"135"_s); // hits 百个位奇奇
    QCOMPARE(log()->cell(2, 2), u"百个位奇奇"_s);
    QCOMPARE(takemessagetexts(), QStringList{u"号码已中出，计划结束"_s});
    QVERIFY(!generate()->isEnabled());

    // After a hit, neither a mode switch nor a type switch enables the generate button again. Only
    // 开始新计划 does.
    control<Tradiogroup>("optmode")->button(1)->click();
    QVERIFY(!generate()->isEnabled());
    control<Tradiogroup>("opttype")->button(1)->click();
    QVERIFY(!generate()->isEnabled());
    control<Tradiogroup>("opttype")->button(0)->click();
    QVERIFY(!generate()->isEnabled());
    QTest::keyClick(latest(), Qt::Key_Return); // a disabled default button does nothing
    QCOMPARE(takemessagetexts(), QStringList());

    latest()->setText(u"135"_s); // the type switch emptied the box; a hit itself leaves it
    // The new plan takes the latest box's text into the second-latest box even with 二码 chosen, and
    // empties the log, the numbers grid and the count.
    control<QPushButton>("btnnewjihua")->click();
    QVERIFY(generate()->isEnabled());
    QCOMPARE(secondlatest()->text(), u"135"_s);
    QVERIFY(latest()->text().isEmpty());
    QCOMPARE(log()->rowcount(), 1);
    QCOMPARE(numbers()->rowcount(), 1);
    QVERIFY(control<QLabel>("lbljushu")->text().isEmpty());
    QCOMPARE(control<Tradiogroup>("optmode")->itemindex(), 1); // mode and type stay

    press(u"385"_s); // a new plan starts on 百 and 十 again
    QCOMPARE(log()->cell(0, 1), u"第1期"_s);
    // Big/small mode is still chosen, so 385 gives 3 small and 8 big.
    QCOMPARE(log()->cell(2, 1), u"百十位小大"_s);
}

// Unlike the hit case, a new plan after an ordinary logged period leaves the second-latest box
// empty. Here the box was given text while 三码 was chosen.
void TestMainWindow::newplanafteranormalperiodemptiesthesecondbox()
{
    control<Tradiogroup>("opttype")->setitemindex(1);
    secondlatest()->setText(u"111"_s);
    control<Tradiogroup>("opttype")->setitemindex(0);
    press(u"385"_s);
    control<QPushButton>("btnnewjihua")->click();
    QVERIFY(secondlatest()->text().isEmpty());
    QVERIFY(latest()->text().isEmpty());
}

// Switching the type drops the running plan: the log goes back to titles only, and the bet, the
// count, the copy buffer and the latest box are all emptied. 三码 enables the second-latest box, and
// returning to 二码 disables and empties it.
void TestMainWindow::typeswitchresetsthewindow()
{
    press(u"385"_s);
    // Copying first gives edtcopy some text, so the switch can be seen to empty it.
    control<QPushButton>("btncopy")->click();
    latest()->setText(u"472"_s);
    control<Tradiogroup>("opttype")->button(1)->click();
    QVERIFY(secondlatest()->isEnabled());
    QVERIFY(control<QLabel>("Label2")->isEnabled());
    QCOMPARE(generate()->text(), u"生成三码"_s);
    QVERIFY(latest()->text().isEmpty());
    QCOMPARE(log()->rowcount(), 1);
    QCOMPARE(log()->cell(0, 0), u"投注期数"_s);
    QCOMPARE(numbers()->rowcount(), 1);
    QVERIFY(control<QLabel>("lbljushu")->text().isEmpty());
    QVERIFY(control<QLineEdit>("edtcopy")->text().isEmpty());

    secondlatest()->setText(u"123"_s);
    control<Tradiogroup>("opttype")->button(0)->click();
    QVERIFY(!secondlatest()->isEnabled());
    QVERIFY(!control<QLabel>("Label2")->isEnabled());
    QVERIFY(secondlatest()->text().isEmpty());
    QCOMPARE(generate()->text(), u"生成二码"_s);
}

// The 三码 bet follows the second-latest box at the moment of the press. After the edit to 000 the
// plan is 偶偶偶, not 偶奇偶, the class of 472 that the first press moved there.
void TestMainWindow::threepositionplanfollowstheeditedbox()
{
    type()->button(1)->click();
    secondlatest()->setText(u"385"_s);
    press(u"472"_s);
    secondlatest()->setText(u"000"_s); // the user corrects the second-latest draw
    press(u"390"_s);
    QCOMPARE(log()->cell(2, 2), u"百十个位偶偶偶"_s);
}

void TestMainWindow::refusedsecondlatestdraw_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("12a") << u"12a"_s;
    QTest::newRow("1234") << u"1234"_s;
}

// For 三码 the second-latest box is checked as well. A refused value leaves both boxes as typed and
// the log, the code table and the 125-number bet from 385 (奇偶奇) unchanged, and the plan can go on.
void TestMainWindow::refusedsecondlatestdraw()
{
    QFETCH(QString, text);
    type()->button(1)->click();
    secondlatest()->setText(u"385"_s);
    press(u"472"_s);
    const planrules::codetabletype before = codetable;
    secondlatest()->setText(text);
    press(u"390"_s);
    QCOMPARE(takemessagetexts(), QStringList{u"请输入三位数字"_s});
    QCOMPARE(secondlatest()->text(), text);
    QCOMPARE(latest()->text(), u"390"_s);
    QCOMPARE(log()->rowcount(), 2);
    QVERIFY(codetable == before);
    VERIFYSTEP(verifybet(u"百十个位奇偶奇"_s, 125));
    QVERIFY(generate()->isEnabled());
}

void TestMainWindow::copiesthenumbers()
{
    press(u"000"_s); // 百十位偶偶: 000 to 009, 020 ...
    // Row 8 is labelled "  8", padded to three characters, and holds 007, the eighth number of the
    // bet.
    QCOMPARE(numbers()->cell(0, 8), u"  8"_s);
    QCOMPARE(numbers()->cell(1, 8), u"0"_s);
    QCOMPARE(numbers()->cell(2, 8), u"0"_s);
    QCOMPARE(numbers()->cell(3, 8), u"7"_s);
    control<QPushButton>("btncopy")->click();
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(control<QLineEdit>("edtcopy")->text(), text);
    // Each number is followed by a space, and every ten numbers end with CRLF.
    QVERIFY(text.startsWith(u"000 001 002 003 004 005 006 007 008 009 \r\n020 021 "_s));
    QVERIFY(text.endsWith(u"888 889 \r\n"_s));
    // 250 numbers of 4 characters each plus 25 line breaks of 2 give 1050.
    QCOMPARE(text.size(), 250 * 4 + 25 * 2);
    QCOMPARE(text.count(u"\r\n"_s), 25);
}

// 偶偶偶 lists 125 numbers: 12 full lines of ten end with CRLF, and the last line holds five numbers
// with no break. That gives 125*4 + 12*2 = 524 characters.
void TestMainWindow::copiesathreepositionbet()
{
    type()->button(1)->click();
    secondlatest()->setText(u"000"_s);
    press(u"000"_s); // 百十个位偶偶偶
    control<QPushButton>("btncopy")->click();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.startsWith(u"000 002 004 006 008 020 022 024 026 028 \r\n040 "_s));
    QCOMPARE(text.count(u"\r\n"_s), 12);
    QVERIFY(text.endsWith(u"\r\n880 882 884 886 888 "_s));
    QCOMPARE(text.size(), 125 * 4 + 12 * 2);
}

void TestMainWindow::copyofanemptygridkeepstheclipboard()
{
    QGuiApplication::clipboard()->setText(u"kept"_s);
    control<QPushButton>("btncopy")->click(); // the grid of the design: blank rows only
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
    press(u"385"_s);
    // The new plan empties the numbers grid, so the second copy also has nothing to put on the
    // clipboard.
    control<QPushButton>("btnnewjihua")->click();
    control<QPushButton>("btncopy")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
    QVERIFY(control<QLineEdit>("edtcopy")->text().isEmpty());
}

// Return on a focused push button presses that button, not the default. On 开始新计划 it resets the log
// to its titles, although the latest box holds a valid draw.
void TestMainWindow::enteronanotherbuttonpressesthatbutton()
{
    press(u"385"_s);
    latest()->setText(u"472"_s);
    auto *newplan = control<QPushButton>("btnnewjihua");
    newplan->setFocus();
    QTest::keyClick(newplan, Qt::Key_Return);
    QCOMPARE(log()->rowcount(), 1); // the plan was reset, not continued
    QCOMPARE(takemessagetexts(), QStringList());

    // Enter on a radio button or the grid presses the default button.
    latest()->setText(u"385"_s);
    // A radio button does not take Return for itself, so Return reaches the default button and
    // logs 385.
    QRadioButton *item = control<Tradiogroup>("optmode")->button(0);
    item->setFocus();
    QTest::keyClick(item, Qt::Key_Return);
    QCOMPARE(log()->rowcount(), 2);
    latest()->setText(u"472"_s);
    log()->setFocus();
    // The keypad Enter key on the log grid also reaches the default button.
    QTest::keyClick(log(), Qt::Key_Enter);
    QCOMPARE(log()->rowcount(), 3);
}

void TestMainWindow::closebuttonclosesthewindow()
{
    control<QPushButton>("btnclose")->click();
    QVERIFY(!m_window->isVisible());
}

// The first click creates the program-wide frmgudingjihua and later clicks show the same window.
// Closing only hides it, so the days typed before closing are still there when it is shown again.
void TestMainWindow::plannerbuttonopensoneplanner()
{
    QVERIFY(!frmgudingjihua);
    control<QPushButton>("btnjihua")->click();
    Tfrmgudingjihua *planner = frmgudingjihua;
    QVERIFY(planner);
    QVERIFY(planner->isVisible());
    QVERIFY(!planner->parent()); // the program's, not the main window's
    planner->findChild<QLineEdit *>(u"edtdays"_s)->setText(u"7"_s);
    planner->findChild<QPushButton *>(u"btnclose"_s)->click();
    QVERIFY(!planner->isVisible());

    control<QPushButton>("btnjihua")->click();
    QCOMPARE(frmgudingjihua, planner);
    QVERIFY(planner->isVisible());
    QCOMPARE(planner->findChild<QLineEdit *>(u"edtdays"_s)->text(), u"7"_s);
    // A click while the planner is already shown does not create a second one.
    control<QPushButton>("btnjihua")->click();
    QCOMPARE(frmgudingjihua, planner);

    // The main window stays usable beside it.
    press(u"385"_s);
    QCOMPARE(log()->rowcount(), 2);
}

// The about box is modal, so click() returns only once the box is closed. The zero-delay timer
// runs while the box is up, records that it was shown and modal, and closes it.
void TestMainWindow::aboutboxiscreatedonce()
{
    QVERIFY(!frmabout);
    bool wasshown = false;
    const auto closewhenshown = [&] {
        QTimer::singleShot(0, m_window.get(), [&] {
            wasshown = frmabout && frmabout->isVisible() && frmabout->isModal();
            frmabout->close();
        });
    };
    closewhenshown();
    control<QPushButton>("btnabout")->click();
    QVERIFY(wasshown);
    // Beside the test program there is no "附属/about.txt": the box says so once.
    QCOMPARE(takeshown().size(), 1);
    Tfrmabout *first = frmabout;
    QVERIFY(!first->isVisible());

    // The second open reuses the first box; it reads its text only when it is created.
    wasshown = false;
    closewhenshown();
    control<QPushButton>("btnabout")->click();
    QVERIFY(wasshown);
    QCOMPARE(frmabout, first);
    QCOMPARE(takemessagetexts(), QStringList()); // not read again
}

void TestMainWindow::fixedcolumnslineupafterdraws()
{
    // After the first two draws, where "第1期" was seen above the line of "385".
    for (const QString &draw : {u"385"_s, u"427"_s}) {
        control<QLineEdit>("edtzuijingcode2")->setText(draw);
        control<QPushButton>("btngencode")->click();
    }
    // Any messages from the two draws are dropped here; only the grids matter.
    takemessagetexts();
    QCoreApplication::processEvents();
    VERIFYSTEP(comparefixedcolumn(*control<Tstringgrid>("grdjihua"), false));
    control<QTabWidget>("page")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    Tstringgrid *numbers = control<Tstringgrid>("grdcode");
    // Scrolled to the bottom, so the fixed column is compared at the largest offset of the 250-row
    // list.
    numbers->verticalScrollBar()->setValue(numbers->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    VERIFYSTEP(comparefixedcolumn(*numbers, false));
}

void TestMainWindow::pastedlinebreaksareremoved()
{
    // The one box open to the user; the copy buffer keeps its lines.
    pasteinto(control<QLineEdit>("edtzuijingcode2"), u"385\r\n"_s);
    QCOMPARE(control<QLineEdit>("edtzuijingcode2")->text(), u"385"_s);
}

void TestMainWindow::helpandweblinksasktheshell()
{
    // The test's folder has no guide beside it: 帮助 then says where it should be.
    const QString guide = helptarget(apppath);
    // Two answers for the two links, plus one when helptarget finds a guide to open. With no
    // guide, 帮助 asks nothing of the shell and only reports the missing file.
    for (int opened = guide.isEmpty() ? 2 : 3; opened > 0; --opened)
        shell::seam().queueanswer(true);
    control<QPushButton>("btnhelp")->click();
    QTest::mouseClick(control<Tclicklabel>("Label6"), Qt::LeftButton);
    QTest::mouseClick(control<Tclicklabel>("lblweb2"), Qt::LeftButton);
    QList<shell::request> requests = shell::seam().takerequests();
    // The guide is opened maximized and the web links normally, so the guide's request is checked
    // and removed before the two link requests.
    if (!guide.isEmpty()) {
        QCOMPARE(requests.value(0).target, guide);
        QCOMPARE(requests.value(0).show, Tshowmode::maximized);
        requests.removeFirst();
    }
    QCOMPARE(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(requests[i].target, u"http://www.qorvel3d.example"_s);
        QCOMPARE(requests[i].show, Tshowmode::normal);
    }
    // The address is the bare host, with no path.
    QCOMPARE(QUrl(requests[0].target).path(), QString()); // the host alone
    QCOMPARE(takemessagetexts(), guide.isEmpty() ? QStringList{u"找不到用户指南："_s + besideprogram(apppath, u"软件演示.html"_s)}
                                                 : QStringList());
}

void TestMainWindow::whatcannotbeopenedissaid_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("said"); // %1: the program's folder
    QTest::newRow("the guide") << u"btnhelp"_s << u"无法打开帮助，请手动打开：%1软件演示.html"_s;
    QTest::newRow("the home page") << u"Label6"_s << u"无法打开网页，请在浏览器中打开：http://www.qorvel3d.example"_s;
    QTest::newRow("the home page, again") << u"lblweb2"_s
                                          << u"无法打开网页，请在浏览器中打开：http://www.qorvel3d.example"_s;
}

// With a guide present, each control asks the shell once and gets a refusal. The message then
// names what could not be opened: for the guide, the program's folder plus the file name.
void TestMainWindow::whatcannotbeopenedissaid()
{
    // As on a desktop with no browser and no launcher.
    QFETCH(QString, control);
    QFETCH(QString, said);
    const QString guide = besideprogram(apppath, u"软件演示.html"_s);
    // Skipped rather than run, so the scope guard can never remove a guide that was already there.
    if (QFileInfo::exists(guide))
        QSKIP("a guide lies beside the test already");
    {
        // An empty file is enough for 帮助 to find the guide and try to open it. The guard below
        // removes it even when a check fails.
        QFile made(guide);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    const auto removeguide = qScopeGuard([&] { QFile::remove(guide); });
    shell::seam().queueanswer(false);
    if (auto *button = m_window->findChild<QPushButton *>(control))
        button->click();
    else
        QTest::mouseClick(m_window->findChild<Tclicklabel *>(control), Qt::LeftButton);
    QCOMPARE(shell::seam().takerequests().size(), 1);
    // apppath ends with the separator, so replacing %1 gives a full path such as the folder
    // followed directly by 软件演示.html.
    QCOMPARE(takemessagetexts(), QStringList{QString(said).replace(u"%1"_s, apppath)});
}

void TestMainWindow::helpopenstheguidebesidetheprogram_data()
{
    QTest::addColumn<QStringList>("beside"); // files made beside the program
    QTest::addColumn<QString>("opened");
    QTest::newRow("the guide") << QStringList{u"软件演示.html"_s} << u"软件演示.html"_s;
#ifdef Q_OS_WIN
    // On Windows, when both files lie beside the program, the .exe is opened rather than the
    // .html.
    QTest::newRow("the demonstration program first")
        << QStringList{u"软件演示.exe"_s, u"软件演示.html"_s} << u"软件演示.exe"_s;
#endif
}

// Creates the listed files beside the program and checks that 帮助 opens exactly one of them,
// maximized, from the program's own folder, with no message.
void TestMainWindow::helpopenstheguidebesidetheprogram()
{
    QFETCH(QStringList, beside);
    QFETCH(QString, opened);
    QStringList made;
    // Removes only the files this test created, even if a check fails.
    const auto removemade = qScopeGuard([&] {
        for (const QString &file : made)
            QFile::remove(file);
    });
    for (const QString &name : beside) {
        const QString file = besideprogram(apppath, name);
        // A file already there is left alone, so the guard never deletes anything it did not
        // create.
        if (QFileInfo::exists(file))
            QSKIP("the program's folder holds such a file already");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        made.append(file);
    }
    shell::seam().queueanswer(true);
    control<QPushButton>("btnhelp")->click();
    const QList<shell::request> requests = shell::seam().takerequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].target, besideprogram(apppath, opened));
    QVERIFY(requests[0].target.startsWith(apppath));
    QCOMPARE(requests[0].show, Tshowmode::maximized);
    QCOMPARE(takemessagetexts(), QStringList());
}

void TestMainWindow::everycontrolhasaname_data()
{
    QTest::addColumn<int>("typeindex");
    QTest::addColumn<int>("page");
    QTest::newRow("two positions, log page") << 0 << 0;
    QTest::newRow("three positions, numbers page") << 1 << 1;
}

// The list of unnamed controls is joined into one string so that a failure names every offender at
// once.
void TestMainWindow::everycontrolhasaname()
{
    QFETCH(int, typeindex);
    QFETCH(int, page);
    type()->setitemindex(typeindex);
    control<QTabWidget>("page")->setCurrentIndex(page);
    QCOMPARE(accessibility::unnamedcontrols(m_window.get()).join(u", "_s), QString());
}

void TestMainWindow::controlnames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("announced");
    // Each box is named by the label above it, not by its neighbour's.
    QTest::newRow("second-latest box") << u"edtzuijingcode1"_s << u"次新开奖(３位）："_s;
    QTest::newRow("latest box") << u"edtzuijingcode2"_s << u"最新开奖(３位）："_s;
    QTest::newRow("page control") << u"page"_s << u"投注记录与号码"_s;
    QTest::newRow("plan log") << u"grdjihua"_s << u"投注计划记录"_s;
    QTest::newRow("numbers grid") << u"grdcode"_s << u"本期投注号码"_s;
    QTest::newRow("type group") << u"opttype"_s << u"类型"_s;
    QTest::newRow("mode group") << u"optmode"_s << u"模式"_s;
    QTest::newRow("logo") << u"imglogo"_s << u"Qorvel3D标志"_s;
    QTest::newRow("home page label") << u"Label6"_s << u"官网："_s;
    QTest::newRow("web address") << u"lblweb2"_s << u"qorvel3d.example"_s;
}

void TestMainWindow::controlnames()
{
    QFETCH(QString, name);
    QFETCH(QString, announced);
    QWidget *w = control<QWidget>(qPrintable(name));
    QCOMPARE(accessibility::accessiblename(w), announced);
}

void TestMainWindow::linksopenbykeyboard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    // Each link is tried with Return, keypad Enter and Space, one data row per key.
    for (const char *label : {"Label6", "lblweb2"}) {
        QTest::addRow("%s Return", label) << QString::fromLatin1(label) << int(Qt::Key_Return);
        QTest::addRow("%s Enter", label) << QString::fromLatin1(label) << int(Qt::Key_Enter);
        QTest::addRow("%s Space", label) << QString::fromLatin1(label) << int(Qt::Key_Space);
    }
}

// A focused link opens the home page on its key without the default button seeing the key: the log
// title and the button text stay as they were.
void TestMainWindow::linksopenbykeyboard()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    auto *link = control<Tclicklabel>(qPrintable(name));
    const QString before = generate()->text();
    const QString log0 = log()->cell(0, 0);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Focus is given with the tab reason, as a keyboard user would reach the link.
    link->setFocus(Qt::TabFocusReason);
    QVERIFY(link->hasFocus());
    shell::seam().queueanswer(true);
    QTest::keyClick(link, Qt::Key(key));
    const QList<shell::request> requests = shell::seam().takerequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].target, u"http://www.qorvel3d.example"_s);
    // Enter on a link is the link's, not the default button's.
    QCOMPARE(log()->cell(0, 0), log0);
    QCOMPARE(takemessagetexts(), QStringList());
    QCOMPARE(generate()->text(), before);

    // Other keys do nothing; a click opens the page without taking the focus.
    QTest::keyClick(link, Qt::Key_A);
    QCOMPARE(shell::seam().takerequests().size(), 0);
    control<QPushButton>("btnclose")->setFocus();
    shell::seam().queueanswer(true);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(shell::seam().takerequests().size(), 1);
    // The mouse click opened the page without moving the focus away from btnclose.
    QVERIFY(!link->hasFocus());
}

// Each link presents itself to assistive tools as a focusable Link with a press action. Doing that
// action asks the shell to open the home page exactly once.
void TestMainWindow::linksarepressableforscreenreaders()
{
    for (const char *name : {"Label6", "lblweb2"}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control<Tclicklabel>(name));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Link);
        QVERIFY(iface->state().focusable);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        shell::seam().queueanswer(true);
        actions->doAction(QAccessibleActionInterface::pressAction());
        const QList<shell::request> requests = shell::seam().takerequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].target, u"http://www.qorvel3d.example"_s);
    }
}

// The numbers grid's accessible name carries the bet size while a bet is listed. Each change is
// announced, and so is a new bet with the same count.
void TestMainWindow::numbersgridnamecarriesthecount()
{
    // Catches announcements for the length of the test, so takeannounced can read and clear those
    // made for grdcode.
    accessibility::Tannouncementscope announced{announcements::seam()};
    const auto announcednames = [] { return accessibility::takeannounced(u"grdcode"_s); };
    press(u"135"_s);
    QCOMPARE(accessibility::accessiblename(numbers()), u"本期投注号码，共250注"_s);
    QCOMPARE(announcednames(), QStringList{u"本期投注号码，共250注"_s});
    // The next bet has as many numbers and is still announced as new.
    press(u"246"_s);
    QCOMPARE(announcednames(), QStringList{u"本期投注号码，共250注"_s});
    // A refused draw changes nothing and says nothing.
    press(u"12"_s);
    QCOMPARE(takemessagetexts(), QStringList{u"请输入三位数字"_s});
    QCOMPARE(announcednames(), QStringList());

    // A new plan empties the bet, and the name drops its count and is announced again.
    control<QPushButton>("btnnewjihua")->click();
    QCOMPARE(accessibility::accessiblename(numbers()), u"本期投注号码"_s);
    QCOMPARE(announcednames(), QStringList{u"本期投注号码"_s});

    // A type switch also empties the bet, so the plain name is announced once more.
    type()->setitemindex(1);
    QCOMPARE(announcednames(), QStringList{u"本期投注号码"_s});
    secondlatest()->setText(u"135"_s);
    press(u"246"_s);
    // With 三码 the bet has 125 numbers and the name says so.
    QCOMPARE(accessibility::accessiblename(numbers()), u"本期投注号码，共125注"_s);
    QCOMPARE(announcednames(), QStringList{u"本期投注号码，共125注"_s});
}

// The main window and the planner are each a separate accessible Window, with their own names. The
// planner is created by its button and is deleted again in cleanup.
void TestMainWindow::windowroles()
{
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(m_window.get());
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Name), u"Qorvel3D时时彩自动选号器"_s);
    control<QPushButton>("btnjihua")->click();
    QAccessibleInterface *planner = QAccessible::queryAccessibleInterface(frmgudingjihua);
    QCOMPARE(planner->role(), QAccessible::Window);
    QCOMPARE(planner->text(QAccessible::Name), u"固定计划投资"_s);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
