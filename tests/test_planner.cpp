// The planner window driven through its controls: design, calculation, the
// average message, the failures and the grid they leave alone, and resizing.
#include "planner/u_gudingjihua.h"
#include "toolkit/clock.h"
#include "toolkit/filedialogs.h"
#include "toolkit/printing.h"
#include "tests/accessibility.h"
#include "tests/checks.h"
#include "tests/gridcheck.h"
#include "tests/windowtest.h"
#include "toolkit/messages.h"
#include "toolkit/stringgrid.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The one box shown since the last look: its text, caption and icon.
void verifyoneshown(const QString &text, const QString &caption, QMessageBox::Icon icon)
{
    // Takes the boxes recorded since the last take, so a later call sees none of these; exactly
    // one must have been shown.
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, text);
    QCOMPARE(shown[0].caption, caption);
    QCOMPARE(shown[0].icon, icon);
}

} // namespace

// Each slot gets a fresh window, program folder and seams from init(), so no test sees another's
// grid, files or queued dialog answers.
class TestPlanner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void design();
    void taborder();
    void everycontrolhasaname();
    void boxesarenamedbytheirlabels_data();
    void boxesarenamedbytheirlabels();
    void calculatesthedefaultplan();
    void enterinanyboxcalculates_data();
    void enterinanyboxcalculates();
    void failuresleavethegrid_data();
    void failuresleavethegrid();
    void zeroperiodsleaveonlythetitles();
    void closeonlyhides();
    void gridgrowswiththewindow();
    void firstcolumnstayswhenscrollingsideways();

    void savesandloadsthedefaultplan();
    void dialogsaresetup_data();
    void dialogsaresetup();
    void cancellingchangesnothing();
    void savestheemptydesign();
    void loadfailures_data();
    void loadfailures();
    void afailedsavekeepstheoldfile_data();
    void afailedsavekeepstheoldfile();
    void chineseboxtextroundtrips();
    void pastedlinebreaksareremoved_data();
    void pastedlinebreaksareremoved();

    void printingneedsatable();
    void cancellingtheprintdialogprintsnothing();
    void printsthedefaultplantopdf();
    void aprinterfailureisreported();
    void noprinterisreported();

private:
    // Finds a child of the planner window by object name through findcontrol, typed as T.
    template <typename T>
    T *control(const char *name) const
    {
        return findcontrol<T>(m_window.get(), name);
    }
    // The plan grid; a fresh window shows it at 5 × 5, and a calculation lays it out as one title
    // row plus one row per period, in seven columns.
    Tstringgrid *grid() const { return control<Tstringgrid>("grdjihua"); }
    // Needs at least five texts, in the order loss, profit, stake, prize, period count, as the
    // labels in design() confirm.
    void setboxes(const QStringList &texts);
    // Row by row, title row included, each row's cells from column 0.
    QStringList gridtexts() const;
    // Returns the five box texts in the same order setboxes() takes them.
    QStringList boxes() const;
    QString planpath(const QString &name) const { return m_programfolder->filePath(name); }
    // False when the file could not be written; QVERIFY() it.
    [[nodiscard]] bool writefile(const QString &path, const QByteArray &bytes) const;

    // Optional so that init() can emplace a new set for each test and cleanup() can release it.
    std::optional<Tquietseams> m_seams;
    // Stands in as HOME for the whole run, so on Linux the Documents folder the dialogs may create
    // lies inside it.
    QTemporaryDir m_home;
    // Restored to HOME by cleanupTestCase().
    QByteArray m_oldhome;
    // Set once before any window runs; when true the documents folder already had one of its own,
    // and the run must neither write into nor remove it.
    bool m_usersfolderexisted = false;
    // Recreated per test and passed to the window as its program folder; plan files are written
    // here by planpath().
    std::unique_ptr<QTemporaryDir> m_programfolder;
    // Destroyed in cleanup() before the folder it was given, so the folder outlives the window.
    std::unique_ptr<Tfrmgudingjihua> m_window;
};

void TestPlanner::initTestCase()
{
    // The user's own folder for plan tables is made in a home of the test's.
    QVERIFY(m_home.isValid());
    // Kept even when empty, so cleanupTestCase() can put back whatever value was there.
    m_oldhome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Windows keeps Documents where the shell says: a folder found there belongs to the user.
    m_usersfolderexisted =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).exists(u"Qorvel3D"_s);
}

// Runs once after all tests; removes the documents subfolder only when initTestCase() found none
// there.
void TestPlanner::cleanupTestCase()
{
    // The windows made the folder on their first dialog; it was not the user's.
    if (!m_usersfolderexisted)
        QDir(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(u"Qorvel3D"_s))
            .removeRecursively();
    qputenv("HOME", m_oldhome);
}

void TestPlanner::init()
{
    // New seams before the window is made, so the dialogs and message boxes the window shows are
    // recorded from its first action.
    m_seams.emplace();
    m_programfolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programfolder->isValid());
    // The trailing slash makes the path a folder prefix for the window.
    m_window = std::make_unique<Tfrmgudingjihua>(m_programfolder->path() + u'/');
    m_window->show();
    // Geometry and focus checks below need the window really on screen, not just marked visible.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPlanner::cleanup()
{
    // The window goes first, then its folder, then the seams it used.
    m_window.reset();
    m_programfolder.reset();
    RELEASESEAMS(m_seams);
}

void TestPlanner::setboxes(const QStringList &texts)
{
    // Same order as the labels Label1 to Label5.
    const char *names[] = {"edtprekui", "edtlirun", "edtinofsin", "edtoutofsin", "edtdays"};
    for (int i = 0; i < 5; ++i)
        control<QLineEdit>(names[i])->setText(texts[i]);
}

QStringList TestPlanner::gridtexts() const
{
    QStringList texts;
    for (int row = 0; row < grid()->rowcount(); ++row)
        for (int col = 0; col < grid()->colcount(); ++col)
            texts.append(grid()->cell(col, row));
    return texts;
}

QStringList TestPlanner::boxes() const
{
    return {control<QLineEdit>("edtprekui")->text(), control<QLineEdit>("edtlirun")->text(),
            control<QLineEdit>("edtinofsin")->text(), control<QLineEdit>("edtoutofsin")->text(),
            control<QLineEdit>("edtdays")->text()};
}

bool TestPlanner::writefile(const QString &path, const QByteArray &bytes) const
{
    QFile file(path);
    // False on a failed open, a short write or a failed flush; the && chain stops at the first
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void TestPlanner::design()
{
    // Sizes and positions are fixed pixel values; gridgrowswiththewindow() checks how they follow
    // a resize.
    QCOMPARE(m_window->objectName(), u"frmgudingjihua"_s);
    QCOMPARE(m_window->windowTitle(), u"固定计划投资"_s);
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!m_window->isModal());
    QCOMPARE(m_window->size(), QSize(622, 453));
    QCOMPARE(grid()->geometry(), QRect(16, 16, 484, 424));
    QCOMPARE(grid()->rowcount(), 5);
    QCOMPARE(grid()->colcount(), 5);
    const QStringList boxes{u"edtprekui"_s, u"edtlirun"_s, u"edtinofsin"_s, u"edtoutofsin"_s, u"edtdays"_s};
    const QStringList texts{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"80"_s};
    // The boxes sit 50 px apart from y = 24, all at x = 521 beside the grid.
    const QList<int> tops{24, 74, 124, 174, 224};
    for (int i = 0; i < 5; ++i) {
        const auto *box = m_window->findChild<QLineEdit *>(boxes[i]);
        QCOMPARE(box->text(), texts[i]);
        QCOMPARE(box->geometry(), QRect(521, tops[i], 81, 21));
    }
    const QStringList labels{u"前期亏损："_s, u"预期利润(%)："_s, u"单倍投入："_s, u"单注奖金："_s, u"投注期数："_s};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_window->findChild<QLabel *>(u"Label%1"_s.arg(i + 1))->text(), labels[i]);
    const QStringList buttons{u"btnala"_s, u"btnsave"_s, u"btnload"_s, u"btnprint"_s, u"btnclose"_s};
    const QStringList captions{u"生成计划"_s, u"保存"_s, u"载入"_s, u"打印"_s, u"关闭"_s};
    for (int i = 0; i < 5; ++i) {
        const auto *button = m_window->findChild<QPushButton *>(buttons[i]);
        QCOMPARE(button->text(), captions[i]);
        // Buttons are 24 px apart: btnala at y = 319, btnclose at 319 + 4 × 24 = 415.
        QCOMPARE(button->geometry(), QRect(521, 319 + 24 * i, 81, 25));
    }
    // Makes Enter in any box press btnala, which enterinanyboxcalculates() relies on.
    QVERIFY(control<QPushButton>("btnala")->isDefault());
}

void TestPlanner::taborder()
{
    // Tab navigation is only followed in the active window, so activation is awaited first.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The grid, the five boxes from the top, the five buttons from the top.
    const QStringList ring{u"grdjihua"_s,    u"edtprekui"_s, u"edtlirun"_s, u"edtinofsin"_s,
                           u"edtoutofsin"_s, u"edtdays"_s,   u"btnala"_s,   u"btnsave"_s,
                           u"btnload"_s,     u"btnprint"_s,  u"btnclose"_s};
    const QString arrow = u" > "_s;
    // The forward ring must come back to the grid after the last button.
    QCOMPARE(accessibility::tabring(grid()).join(arrow), (ring + QStringList{ring.first()}).join(arrow));
    QStringList backward = ring;
    // Backwards the grid stays first and the rest run in reverse: grid, btnclose, …, edtprekui,
    // then the grid again.
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(accessibility::tabring(grid(), false).join(arrow), (backward + QStringList{ring.first()}).join(arrow));
}

void TestPlanner::everycontrolhasaname()
{
    // Joined so a failure names every unnamed control; an empty string means none.
    QCOMPARE(accessibility::unnamedcontrols(m_window.get()).join(u", "_s), QString());
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(accessibility::accessiblename(grid()), u"倍投计划表"_s);
}

void TestPlanner::boxesarenamedbytheirlabels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("announced");
    QTest::newRow("previous loss") << u"edtprekui"_s << u"前期亏损："_s;
    QTest::newRow("profit") << u"edtlirun"_s << u"预期利润(%)："_s;
    QTest::newRow("stake") << u"edtinofsin"_s << u"单倍投入："_s;
    QTest::newRow("prize") << u"edtoutofsin"_s << u"单注奖金："_s;
    QTest::newRow("periods") << u"edtdays"_s << u"投注期数："_s;
}

void TestPlanner::boxesarenamedbytheirlabels()
{
    QFETCH(QString, box);
    QFETCH(QString, announced);
    // Each box's accessible name must be its label's text, colon included.
    QCOMPARE(accessibility::accessiblename(control<QLineEdit>(qPrintable(box))), announced);
}

void TestPlanner::calculatesthedefaultplan()
{
    // With the design's boxes: no loss, 20 % profit, stake 16, prize 1000, 80 periods.
    control<QPushButton>("btnala")->click();
    // The average is the net profit column summed and divided by the period count, as the
    // two-period case below shows.
    QCOMPARE(takemessagetexts(), QStringList{u"平均每期净利润为:645"_s});
    // 80 periods plus the title row; the columns grow from the design's 5 to 7.
    QCOMPARE(grid()->rowcount(), 81);
    QCOMPARE(grid()->colcount(), 7);
    const QStringList titles{u"投注时间"_s, u"投注倍数"_s, u"当期投注"_s, u"当期总投入"_s,
                             u"当期中奖"_s, u"当期净利润"_s, u"当期利润率(%)"_s};
    for (int col = 0; col < 7; ++col)
        QCOMPARE(grid()->cell(col, 0), titles[col]);
    const auto row = [this](int r) {
        QStringList cells;
        for (int col = 0; col < 7; ++col)
            cells.append(grid()->cell(col, r));
        return cells.join(u' ');
    };
    // Period 1 at multiple 1: stake 16, total 16, net 1000 − 16 = 984, rate 984 × 100 / 16 = 6150.
    QCOMPARE(row(1), u"1 1 16 16 1000 984 6150"_s);
    // Total 864 so far, prize 2 × 1000 = 2000, net 1136, rate 113600 / 864 = 131 after truncation.
    QCOMPARE(row(53), u"53 2 32 864 2000 1136 131"_s);
    // Net 3000 − 1760 = 1240 and rate 124000 / 1760 = 70, truncated from 70.45.
    QCOMPARE(row(80), u"80 3 48 1760 3000 1240 70"_s);
    // plantable holds the data rows only, without the title row; row 80 of the grid is index 79.
    QCOMPARE(qsizetype(plantable.size()), qsizetype(80));
    QCOMPARE(plantable[79][5], qint64(1240));

    // From the width the cells have, the vertical scroll bar left out.
    QTRY_VERIFY(grid()->verticalScrollBar()->isVisible());
    // The cells share the viewport less 20 px; for a 460 px viewport that is 440 / 7 = 62 by
    // integer division.
    const int width = (grid()->viewport()->width() - 20) / 7;
    QCOMPARE(grid()->columnWidth(0), width);
    QCOMPARE(grid()->columnWidth(6), width);
    QCOMPARE(grid()->horizontalScrollBar()->maximum(), 0); // all seven fit

    // Pressing it again with another loss recalculates from scratch.
    setboxes({u"100"_s, u"20"_s, u"16"_s, u"1000"_s, u"2"_s});
    control<QPushButton>("btnala")->click();
    VERIFYSTEP(verifyoneshown(u"平均每期净利润为:876"_s, u"Qorvel3D时时彩自动选号器"_s, QMessageBox::NoIcon));
    QCOMPARE(grid()->rowcount(), 3);
    // Total 100 + 16 + 16 = 132, net 1000 − 132 = 868, rate 86800 / 132 = 657 truncated.
    QCOMPARE(row(2), u"2 1 16 132 1000 868 657"_s);
}

void TestPlanner::enterinanyboxcalculates_data()
{
    QTest::addColumn<QString>("box");
    for (const char *name : {"edtprekui", "edtlirun", "edtinofsin", "edtoutofsin", "edtdays"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPlanner::enterinanyboxcalculates()
{
    QFETCH(QString, box);
    auto *edit = m_window->findChild<QLineEdit *>(box);
    edit->setFocus();
    // Return in the focused box must reach the default button; the default boxes give the
    // 80-period plan again.
    QTest::keyClick(edit, Qt::Key_Return);
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, u"平均每期净利润为:645"_s);
    QCOMPARE(grid()->rowcount(), 81);
}

void TestPlanner::failuresleavethegrid_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // Input errors come with the critical icon; only the multiple message comes without one.
    const int stop = QMessageBox::Critical, none = QMessageBox::NoIcon;
    QTest::newRow("not an integer") << QStringList{u"0"_s, u"2O"_s, u"16"_s, u"1000"_s, u"80"_s}
                                    << u"'2O' 不是一个有效的整形值."_s << stop;
    // Both the loss and the period count are bad, yet the message quotes the empty period count,
    // so that box is read first.
    QTest::newRow("period count read first") << QStringList{u"a"_s, u"20"_s, u"16"_s, u"1000"_s, u""_s}
                                             << u"'' 不是一个有效的整形值."_s << stop;
    QTest::newRow("negative period count") << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"-3"_s}
                                           << u"范围检测错误."_s << stop;
    // A stake of 0 is reported as a division by zero.
    QTest::newRow("zero investment") << QStringList{u"0"_s, u"20"_s, u"0"_s, u"1000"_s, u"80"_s}
                                     << u"被 0 除."_s << stop;
    // A prize of 15 is below a stake of 16, so no multiple can reach any profit.
    QTest::newRow("no multiple qualifies") << QStringList{u"0"_s, u"0"_s, u"16"_s, u"15"_s, u"80"_s}
                                           << u"所需倍数太大，无法投注！"_s << none;
    // Each value fits in 64 bits, but the calculation does not, so it stops with the overflow
    // message.
    QTest::newRow("overflow") << QStringList{u"0"_s, u"20"_s, u"4000000000000000000"_s,
                                             u"5000000000000000000"_s, u"80"_s}
                              << u"整数溢出."_s << stop;
}

void TestPlanner::failuresleavethegrid()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, text);
    QFETCH(int, icon);
    // A 3-period plan is laid out first, so there is a filled grid and plantable to compare
    // against.
    setboxes({u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"3"_s});
    control<QPushButton>("btnala")->click();
    // Drops the average message of the setup calculation.
    takeshown();
    const QStringList before = gridtexts();
    // A copy, so that a failure that touched plantable would differ from it.
    const plancalc::plantabletype table = plantable;

    setboxes(boxes);
    control<QPushButton>("btnala")->click();
    VERIFYSTEP(verifyoneshown(text, u"Qorvel3D时时彩自动选号器"_s, QMessageBox::Icon(icon)));
    // The grid and plantable must keep the 3-period plan, cell by cell.
    QCOMPARE(gridtexts(), before);
    QVERIFY(plantable == table);
}

// Unlike the failures above, zero periods relays the grid: only the title row of seven columns
// remains next to the division-by-zero message.
void TestPlanner::zeroperiodsleaveonlythetitles()
{
    setboxes({u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"0"_s});
    control<QPushButton>("btnala")->click();
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, u"被 0 除."_s);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(grid()->rowcount(), 1);
    QCOMPARE(grid()->colcount(), 7);
    QCOMPARE(grid()->cell(6, 0), u"当期利润率(%)"_s);
}

void TestPlanner::closeonlyhides()
{
    // 5 periods give 6 rows, which must still be there after hiding and showing again.
    control<QLineEdit>("edtdays")->setText(u"5"_s);
    control<QPushButton>("btnala")->click();
    takeshown();
    // The window object survives the close, so its boxes and grid keep their state.
    control<QPushButton>("btnclose")->click();
    QVERIFY(!m_window->isVisible());
    m_window->show();
    QCOMPARE(control<QLineEdit>("edtdays")->text(), u"5"_s);
    QCOMPARE(grid()->rowcount(), 6);
}

void TestPlanner::gridgrowswiththewindow()
{
    // 100 px wider and taller than the design size.
    m_window->resize(722, 553);
    // The grid takes the whole growth: 484 + 100 wide, 424 + 100 tall.
    QCOMPARE(grid()->geometry(), QRect(16, 16, 584, 524));
    // The boxes move right by 100 and keep their tops.
    QCOMPARE(control<QLineEdit>("edtprekui")->geometry(), QRect(621, 24, 81, 21));
    QCOMPARE(control<QLabel>("Label5")->pos(), QPoint(621, 208));
    // The buttons move both right and down by 100: btnala from y = 319 to 419, btnclose from 415
    // to 515.
    QCOMPARE(control<QPushButton>("btnala")->geometry(), QRect(621, 419, 81, 25));
    QCOMPARE(control<QPushButton>("btnclose")->geometry(), QRect(621, 515, 81, 25));
}

void TestPlanner::firstcolumnstayswhenscrollingsideways()
{
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    // Same height as the design, narrower, so seven columns no longer fit.
    m_window->resize(300, 453); // the grid is now narrower than its seven columns
    QTRY_VERIFY(grid()->horizontalScrollBar()->maximum() > 0);
    // Scrolled fully right so column 0 of the main view is out of sight.
    grid()->horizontalScrollBar()->setValue(grid()->horizontalScrollBar()->maximum());
    const QModelIndex period1 = grid()->model()->index(0, 0);
    // Row 0 of the model is the title row, read here as period 1's column; its rect in the
    // scrolling view now ends left of the viewport.
    QVERIFY(grid()->visualRect(period1).right() < 0); // scrolled away in the moving part
    const auto *fixed = grid()->findChild<QTableView *>(u"fixedcolumn"_s);
    QVERIFY(fixed && fixed->isVisible());
    // The fixed view sits inside the grid's frame, at the top left, as wide as column 0.
    QCOMPARE(fixed->geometry().topLeft(), QPoint(grid()->frameWidth(), grid()->frameWidth()));
    QCOMPARE(fixed->width(), grid()->columnWidth(0));
    QCOMPARE(fixed->visualRect(period1).left(), 0);
    QCOMPARE(fixed->model()->data(period1).toString(), u"1"_s);
    // The fixed view's header shows the first title.
    QCOMPARE(fixed->horizontalHeader()->model()->headerData(0, Qt::Horizontal).toString(), u"投注时间"_s);
    VERIFYSTEP(comparefixedcolumn(*grid(), true));
    // Scrolling down moves both parts together.
    grid()->verticalScrollBar()->setValue(10);
    // Vertical scrolling reaches the fixed view without waiting for events; the repaint comparison
    // after processEvents() needs the events to have run.
    QCOMPARE(fixed->verticalScrollBar()->value(), 10);
    QCoreApplication::processEvents();
    VERIFYSTEP(comparefixedcolumn(*grid(), true));
}

void TestPlanner::savesandloadsthedefaultplan()
{
    control<QPushButton>("btnala")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"平均每期净利润为:645"_s});
    // Kept to compare with the grid after loading into a changed window.
    const QStringList table = gridtexts();
    // Through folders with Chinese names, which a Windows ANSI path could not hold.
    const QString path = planpath(u"附属/二〇二六年/计划.txt"_s);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The next file dialog returns this path instead of asking.
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsave")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});

    const QByteArray bytes = filebytes(path);
    // Each line ends in CR LF, the last included.
    QVERIFY(bytes.endsWith("\r\n"));
    // After dropping the final CR LF and splitting on LF, each line keeps its CR.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    // 5 box lines plus 80 rows of 7 cells: 5 + 560 = 565.
    QCOMPARE(lines.size(), 565);
    // The five boxes first, then period 1's seven cells.
    QCOMPARE(lines.mid(0, 12), (QList<QByteArray>{"0\r", "20\r", "16\r", "1000\r", "80\r", "1\r", "1\r",
                                                  "16\r", "16\r", "1000\r", "984\r", "6150\r"}));
    QCOMPARE(bytes.count("\r\n"), 565);

    // Load it into a window that shows something else.
    setboxes({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    // Emptied, so the size check below shows the load rebuilt it.
    plantable.clear();
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnload")->click();
    // Loading shows the same average message as calculating.
    QCOMPARE(takemessagetexts(), QStringList{u"平均每期净利润为:645"_s});
    QCOMPARE(boxes(), (QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"80"_s}));
    QCOMPARE(gridtexts(), table);
    QCOMPARE(qsizetype(plantable.size()), qsizetype(80));
    // Row 53's multiple, index 52 since plantable has no title row.
    QCOMPARE(plantable[52][1], qint64(2));
}

void TestPlanner::dialogsaresetup_data()
{
    // Empty means the window finds no 附属 folder at all.
    QTest::addColumn<QString>("aux");    // where a 附属 folder is made, under the prefix; empty: none
    QTest::addColumn<bool>("readonly");
    // A folder name beginning "documents/" is resolved against the documents folder below, any
    // other against the prefix.
    QTest::addColumn<QString>("folder"); // where the dialogs open: under the prefix, or "documents/Qorvel3D"
    QTest::newRow("beside the program") << u"bin/附属"_s << false << u"bin/附属"_s;
    // Never into an installation, even where it can be written, as by root.
    QTest::newRow("installed under share") << u"share/qorvel3d/附属"_s << false << u"documents/Qorvel3D"_s;
    QTest::newRow("no 附属") << QString() << false << u"documents/Qorvel3D"_s;
    QTest::newRow("a read-only 附属") << u"share/qorvel3d/附属"_s << true << u"documents/Qorvel3D"_s;
}

void TestPlanner::dialogsaresetup()
{
    QFETCH(QString, aux);
    QFETCH(bool, readonly);
    QFETCH(QString, folder);
    // Root can write into a read-only folder, which would change where the dialogs open.
    if (readonly && runsasroot())
        QSKIP("root may write into any folder; the installed program's test runs this as another user");
    // The user's documents: in the test's own home on Linux, the shell's folder on Windows.
    if (m_usersfolderexisted)
        QSKIP("the user's own Qorvel3D folder is there, and the test writes into none of the user's");
#ifdef Q_OS_WIN
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
#else
    // HOME was set to m_home, so the documents are inside it here.
    const QDir documents(QDir(m_home.path()).filePath(u"Documents"_s));
#endif
    // Removes what this test made in the documents folder, on every way out, including a failed
    // QVERIFY.
    const auto removeours = qScopeGuard([&] { QDir(documents.filePath(u"Qorvel3D"_s)).removeRecursively(); });
    const QDir prefix(m_programfolder->path());
    QVERIFY(prefix.mkpath(u"bin"_s));
    if (!aux.isEmpty())
        QVERIFY(prefix.mkpath(aux));
    if (readonly)
        QVERIFY(QFile::setPermissions(prefix.filePath(aux), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A window whose program folder is prefix/bin, as for a program installed under that prefix.
    Tfrmgudingjihua installed(prefix.filePath(u"bin"_s) + u'/');
    findcontrol<QPushButton>(&installed, "btnala")->click();
    takemessagetexts();
    // The first dialog, load, is cancelled; the second, save, gets only the proposed file name.
    filedialogs::seam().queueanswer(QString());
    filedialogs::seam().queueanswer(u"固定投资计划表.txt"_s); // the name the dialog proposes
    findcontrol<QPushButton>(&installed, "btnload")->click();
    findcontrol<QPushButton>(&installed, "btnsave")->click();
    const QList<filedialogs::shown> asked = filedialogs::seam().takerequests();
    if (readonly)
        QFile::setPermissions(prefix.filePath(aux), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    // One open dialog and one save dialog.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].save, false);
    // Loading may only pick an existing file.
    QCOMPARE(asked[0].existingonly, true);
    QCOMPARE(asked[1].save, true);
    QCOMPARE(asked[1].existingonly, false);
    QCOMPARE(asked[1].confirmoverwrite, false); // the table is replaced without a question
    const QString expected =
        folder.startsWith(u"documents/") ? documents.filePath(folder.mid(10)) : prefix.filePath(folder);
    for (const filedialogs::shown &dialog : asked) {
        QCOMPARE(dialog.filters, QStringList{u"文本文件(*.txt)"_s});
        QCOMPARE(dialog.defaultsuffix, u"txt"_s);
        // The dialogs get the cleaned absolute folder, whether it is under the prefix or in the
        // documents.
        QCOMPARE(dialog.folder, QDir::cleanPath(QDir(expected).absolutePath()));
        QCOMPARE(dialog.filename, u"固定投资计划表.txt"_s);
        QVERIFY(dialog.staysontop); // or it would open behind the planner
    }
    // The user's folder is made on first use; the table lands where the dialog opened.
    QVERIFY(QFile::exists(QDir(expected).filePath(u"固定投资计划表.txt"_s)));
}

void TestPlanner::cancellingchangesnothing()
{
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    const QStringList table = gridtexts();
    // Both dialogs are cancelled, save first, then load.
    filedialogs::seam().queueanswer(QString());
    filedialogs::seam().queueanswer(QString());
    control<QPushButton>("btnsave")->click();
    control<QPushButton>("btnload")->click();
    QCOMPARE(takemessagetexts(), QStringList());
    QCOMPARE(gridtexts(), table);
    // Nothing was written into the program folder.
    QCOMPARE(QDir(m_programfolder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestPlanner::savestheemptydesign()
{
    const QString path = planpath(u"空.txt"_s);
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsave")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    // The design's five boxes, then 28 blank lines, 4 rows of 7 empty cells.
    QCOMPARE(filebytes(path), QByteArray("0\r\n20\r\n16\r\n1000\r\n80\r\n") + QByteArray("\r\n").repeated(28));

    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnload")->click();
    // Empty rows are reported by the count of rows read, here 0, before the average of no profit.
    QCOMPARE(takemessagetexts(), (QStringList{u"0"_s, u"平均每期净利润为:0"_s}));
    QCOMPARE(grid()->rowcount(), 81);
    // The 80 periods come from the fifth box, but the data cells stay empty.
    QCOMPARE(grid()->cell(0, 1), QString());
}

void TestPlanner::loadfailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("boxes");  // the boxes afterwards
    // 0 keeps the 80-period grid from before the load, compared cell by cell.
    QTest::addColumn<int>("rows");           // the grid's row count afterwards; 0: unchanged
    QTest::addColumn<QString>("lastcell");   // cell (6, rows - 1) afterwards
    // Four boxes; each row adds the fifth line, the period count.
    const QByteArray head = "0\r\n20\r\n16\r\n1000\r\n";
    // Period 1 of the default plan; row2 is period 2, with total 32, net 968 and rate 96800 / 32 =
    // 3025.
    const QByteArray row1 = "1\r\n1\r\n16\r\n16\r\n1000\r\n984\r\n6150\r\n";
    const QByteArray row2 = "2\r\n1\r\n16\r\n32\r\n1000\r\n968\r\n3025\r\n";
    const QStringList two{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"2"_s};
    // The boxes take the lines that exist and go empty for the missing ones; the empty period
    // count fails the load.
    QTest::newRow("a short file") << QByteArray("7\r\n8\r\n9\r\n") << QStringList{u"'' 不是一个有效的整形值."_s}
                                  << QStringList{u"7"_s, u"8"_s, u"9"_s, u""_s, u""_s} << 0 << QString();
    QTest::newRow("a bad line 5") << head + "80\xCC\xEC\r\n" + row1 /* 80天 in GBK */ << QStringList{u"'80天' 不是一个有效的整形值."_s}
                                  << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"80天"_s} << 0 << QString();
    // A negative count leaves only the title row, as in zero periods.
    QTest::newRow("a negative count") << head + "-2\r\n" + row1 << QStringList{u"范围检测错误."_s}
                                      << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"-2"_s} << 1
                                      << u"当期利润率(%)"_s;
    QTest::newRow("a zero count") << head + "0\r\n" << QStringList{u"被 0 除."_s}
                                  << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"0"_s} << 1
                                  << u"当期利润率(%)"_s;
    // Row 1 is read, row 2 fails on its third line; the count of complete rows, 1, is shown, then
    // 984 / 2 = 492.
    QTest::newRow("a bad data line") << head + "2\r\n" + row1 + "2\r\n1\r\n\xCA\xAE\xC1\xF9\r\n" /* 十六 */
                                     << QStringList{u"1"_s, u"平均每期净利润为:492"_s} << two << 3 << QString();
    // Both rows are read and the empty line stops reading: 2 is shown, then (984 + 968) / 2 = 976.
    QTest::newRow("an empty line after the rows") << head + "2\r\n" + row1 + row2 + "\r\n"
                                                  << QStringList{u"2"_s, u"平均每期净利润为:976"_s} << two << 3
                                                  << u"3025"_s;
    // Reading stops at the period count, so the third row is ignored and no count message is
    // shown.
    QTest::newRow("more rows than periods") << head + "2\r\n" + row1 + row2 + row1
                                            << QStringList{u"平均每期净利润为:976"_s} << two << 3 << u"3025"_s;
    // The file ends after row 1 without a message; 984 / 4 = 246 and the empty rows 2 to 4 make 5
    // rows.
    QTest::newRow("fewer rows than periods")
        << head + "4\r\n" + row1 << QStringList{u"平均每期净利润为:246"_s}
        << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"4"_s} << 5 << QString();
    // Counts beyond 32 bits, or that wrap to small ones there, are never laid out.
    for (const char *count : {"1000001", "2147483647", "2147483648", "4294967296", "4294967297",
                              "9223372036854775807"})
        QTest::newRow(count) << head + count + "\r\n" + row1 << QStringList{u"投注期数不能超过1000000."_s}
                             << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, QString::fromLatin1(count)} << 0
                             << QString();
    // Negative counts of any size give the range error and only the title row.
    for (const char *count : {"-2147483648", "-2147483649", "-4294967295", "-4294967296", "-9223372036854775808"})
        QTest::newRow(count) << head + count + "\r\n" + row1 << QStringList{u"范围检测错误."_s}
                             << QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, QString::fromLatin1(count)} << 1
                             << u"当期利润率(%)"_s;
}

void TestPlanner::loadfailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, boxes);
    QFETCH(int, rows);
    QFETCH(QString, lastcell);
    // A table of 80 rows is on show before, with values everywhere.
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    const QStringList before = gridtexts();

    const QString path = planpath(u"计划.txt"_s);
    QVERIFY(writefile(path, bytes));
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnload")->click();
    QCOMPARE(takemessagetexts(), shown);
    // The five lines are put into the boxes even when the load then fails.
    QCOMPARE(this->boxes(), boxes);
    if (rows == 0) {
        QCOMPARE(gridtexts(), before);
        return;
    }
    QCOMPARE(grid()->rowcount(), rows);
    QCOMPARE(grid()->colcount(), 7);
    // Column 6 of the last row: the title, an empty cell or row 2's rate.
    QCOMPARE(grid()->cell(6, rows - 1), lastcell);
}

void TestPlanner::afailedsavekeepstheoldfile_data()
{
    QTest::addColumn<QString>("box");    // the loss box's text when saving
    QTest::addColumn<QString>("target"); // where the file goes, in the program folder
    QTest::addColumn<QString>("message");
    QTest::newRow("text GBK cannot hold") << u"亏损😀"_s << u"计划.txt"_s << u"文本含有GBK无法表示的字符."_s;
    QTest::newRow("a folder of that name") << u"0"_s << u"附属"_s << u"文件存取错误."_s;
    QTest::newRow("a missing folder") << u"0"_s << u"没有/计划.txt"_s << u"无效的文件名."_s;
}

void TestPlanner::afailedsavekeepstheoldfile()
{
    QFETCH(QString, box);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString path = planpath(target);
    // The file a failed save must leave as it was.
    QVERIFY(writefile(planpath(u"计划.txt"_s), "old\r\n"));
    // A folder in the program folder, the target of the second row.
    QDir().mkpath(planpath(u"附属"_s));
    control<QLineEdit>("edtprekui")->setText(box);
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsave")->click();
    QCOMPARE(takemessagetexts(), QStringList{message});
    QCOMPARE(filebytes(planpath(u"计划.txt"_s)), QByteArray("old\r\n"));
    // Only the old file remains: a failed save leaves no other file in the program folder.
    QCOMPARE(QDir(m_programfolder->path()).entryList(QDir::Files), QStringList{u"计划.txt"_s});
}

void TestPlanner::chineseboxtextroundtrips()
{
    // The boxes keep text that is not a number, backslash and bar included, through save and load.
    setboxes({u"一千"_s, u"表\\|"_s, u"16"_s, u"1000"_s, u"1"_s});
    const QString path = planpath(u"中文.txt"_s);
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsave")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    // The first two lines are the boxes' text as the file's bytes, each ending in CR LF.
    QVERIFY(filebytes(path).startsWith("\xD2\xBB\xC7\xA7\r\n\xB1\xED\\|\r\n"));
    setboxes({u""_s, u""_s, u""_s, u""_s, u""_s});
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnload")->click();
    takemessagetexts();
    QCOMPARE(boxes(), (QStringList{u"一千"_s, u"表\\|"_s, u"16"_s, u"1000"_s, u"1"_s}));
}

void TestPlanner::pastedlinebreaksareremoved_data()
{
    QTest::addColumn<QString>("pasted"); // into 单倍投入, all of it selected
    QTest::newRow("a spreadsheet cell, CR LF") << u"16\r\n"_s;
    QTest::newRow("LF before") << u"\n16"_s;
    QTest::newRow("CR inside") << u"1\r6"_s;
    QTest::newRow("a paragraph separator") << u"16\u2029"_s;
}

void TestPlanner::pastedlinebreaksareremoved()
{
    QFETCH(QString, pasted);
    QLineEdit *box = control<QLineEdit>("edtinofsin");
    // The whole text of the box is replaced by the pasted text.
    pasteinto(box, pasted);
    // Every line break, CR, LF or paragraph separator, is removed, wherever it stood.
    QCOMPARE(box->text(), u"16"_s);
    QCOMPARE(boxes(), (QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"80"_s}));

    control<QPushButton>("btnala")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"平均每期净利润为:645"_s});
    const QString path = planpath(u"粘贴.txt"_s);
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsave")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    const QByteArray bytes = filebytes(path);
    QVERIFY(bytes.startsWith("0\r\n20\r\n16\r\n1000\r\n80\r\n1\r\n"));
    // 5 box lines plus 80 rows of 7 cells, as for the unpasted plan.
    QCOMPARE(bytes.count("\r\n"), 5 + 80 * 7);

    setboxes({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnload")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"平均每期净利润为:645"_s});
    QCOMPARE(boxes(), (QStringList{u"0"_s, u"20"_s, u"16"_s, u"1000"_s, u"80"_s}));
    QCOMPARE(grid()->rowcount(), 81);
}

void TestPlanner::printingneedsatable()
{
    // No answer is queued: a print dialog shown here fails the test.
    const QString pdf = planpath(u"表.pdf"_s);
    // The fresh window has only the design's empty grid.
    control<QPushButton>("btnprint")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"请先生成表格！"_s});
    // A grid laid out but without a first multiple is no table either.
    QVERIFY(writefile(planpath(u"空.txt"_s), "0\r\n20\r\n16\r\n1000\r\n3\r\n"));
    filedialogs::seam().queueanswer(planpath(u"空.txt"_s));
    control<QPushButton>("btnload")->click();
    takemessagetexts();
    control<QPushButton>("btnprint")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"请先生成表格！"_s});
    // The dialog was never shown, so no file was made.
    QVERIFY(!QFile::exists(pdf));
}

void TestPlanner::cancellingtheprintdialogprintsnothing()
{
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    // The print dialog is cancelled.
    printdialogs::seam().queueanswer(QString());
    control<QPushButton>("btnprint")->click();
    QCOMPARE(takemessagetexts(), QStringList());
    const QList<printdialogs::shown> asked = printdialogs::seam().takerequests();
    QCOMPARE(asked.size(), 1);
    // The dialog is asked for 600 dpi.
    QCOMPARE(asked[0].resolution, 600); // the layout's offsets are 600 dpi pixels
    QVERIFY(asked[0].staysontop);
    // No file was written into the program folder.
    QCOMPARE(QDir(m_programfolder->path()).entryList(QDir::Files), QStringList());
}

void TestPlanner::printsthedefaultplantopdf()
{
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed, or is no program of this system");
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    const QString pdf = planpath(u"表.pdf"_s);
    printdialogs::seam().queueanswer(pdf);
    {
        // The print date is fixed only while the print runs, so the page header can be compared.
        const Tfixeddate lastday(QDate(2026, 12, 31));
        control<QPushButton>("btnprint")->click();
    }
    QCOMPARE(takemessagetexts(), QStringList());

    QProcess convert;
    convert.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
    // Waits at most 30 s for the conversion.
    QVERIFY(convert.waitForFinished(30000));
    QCOMPARE(convert.exitCode(), 0);
    // Pages are split at the form feeds the converter writes between them.
    const QStringList pages = QString::fromUtf8(convert.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    // 80 rows in 4 pages.
    QCOMPARE(pages.size(), 4);
    const QString date = u"2026-12-31"_s;
    QVERIFY(pages[0].contains(u"固定投资计划表"_s));
    // pdftotext folds runs of blanks; the exact line is the layout's to test.
    QVERIFY2(pages[0].simplified().contains(u"前期亏损:0 预测利润:20 单倍投入:16 单注奖金:1000 投注天数:80 打印日期:"_s
                                            + date),
             qPrintable(pages[0].left(400)));
    QVERIFY(pages[0].contains(u"6150"_s));
    for (int p = 0; p < 4; ++p) {
        // Each page's footer carries the page count and the page number, with a plain backslash
        // between them.
        QVERIFY2(pages[p].contains(u"共4页\\第%1页"_s.arg(p + 1)), qPrintable(pages[p].right(200)));
        QVERIFY(pages[p].contains(u"当期净利润"_s));
        // The title is on page 1 only, the column titles on every page.
        QCOMPARE(pages[p].contains(u"固定投资计划表"_s), p == 0);
    }
    QVERIFY(pages[3].contains(u"1240"_s)); // row 80
    // Period 80 is the last row printed.
    QVERIFY(!pages[3].contains(u"\n 81 "_s));
}

void TestPlanner::aprinterfailureisreported()
{
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    // A PDF path inside a folder that does not exist, so the print cannot start.
    printdialogs::seam().queueanswer(planpath(u"没有/表.pdf"_s)); // a printer that cannot start the job
    control<QPushButton>("btnprint")->click();
    // A printer failure has its own caption and the critical icon.
    VERIFYSTEP(verifyoneshown(u"请安装打印机！"_s, u"错误"_s, QMessageBox::Critical));
}

void TestPlanner::noprinterisreported()
{
#ifndef Q_OS_WIN
    // Only Windows gets past this skip.
    QSKIP("only Windows' print dialog needs a printer; elsewhere it offers a file");
#else
    // With a printer the real dialog would block waiting for input.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this system has a printer, and its real print dialog would wait for an answer");
    control<QPushButton>("btnala")->click();
    takemessagetexts();
    // The real print dialog, and the boxes recorded.
    RELEASESEAMS(m_seams);
    const Tseamscope boxes{messages::seam()};
    control<QPushButton>("btnprint")->click();
    // With no printer at all, the same error box as a failed print.
    VERIFYSTEP(verifyoneshown(u"请安装打印机！"_s, u"错误"_s, QMessageBox::Critical));
#endif
}

QTEST_MAIN(TestPlanner)
#include "test_planner.moc"
