// The ledger window driven through its controls: a ledger made through the
// settings dialog, draws typed and entered, bets not placed, undo and its
// question, the no-bet state, imports, exports, files that are no ledger, a
// read-only ledger, the recent list, the keyboard and screen readers; and the
// plain functions the window shows.
#include "tests/accessibility.h"
#include "tests/checks.h"
#include "tests/windowtest.h"
#include "replay/report.h"
#include "replay/u_preview.h"
#include "track/recent.h"
#include "track/sqlite.h"
#include "track/store.h"
#include "track/summary.h"
#include "track/u_money.h"
#include "track/u_newledger.h"
#include "track/u_track.h"
#include "toolkit/radiogroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the ledger window as a user would; QtTest calls initTestCase once, then init, each test
// slot and cleanup in turn, so every test gets a fresh window, folder and set of seams.
class TestTrackWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test, so the settings path it sets holds for the whole run.
    void initTestCase();
    // Runs before each test: installs the seams, empties the settings, and shows a new window over
    // a new temporary folder.
    void init();
    // Runs after each test, even a failed one, and fails it if any queued dialog answer was never
    // used.
    void cleanup();

    void startswithnoledger();
    void createsaledgerthroughthedialog();
    // Each slot ending in _data fills the table its namesake reads with QFETCH; the test runs once
    // per row.
    void thedialogsaysunderthebox_data();
    void thedialogsaysunderthebox();
    void entersdrawsbykeyboard_data();
    void entersdrawsbykeyboard();
    void refusesabaddraw_data();
    void refusesabaddraw();
    void anentrynotplaced();
    void undoesafterasking();
    void nobetwhenthemoneyisshort();
    void changessettingsbetweenplans();
    void importsafterlisting();
    void refusesafilethatisnoledger_data();
    void refusesafilethatisnoledger();
    void areadonlyledgeronlyshows();
    void remembersrecentledgers();
    void exports();
    void keyboardandscreenreaders();

    void bandwords_data();
    void bandwords();
    void recentlist_data();
    void recentlist();

private:
    // Looks a child of the window up by object name through findcontrol, so the tests name
    // controls as the window does.
    template <typename T>
    T *control(const char *name) const
    {
        return findcontrol<T>(m_window.get(), name);
    }
    QString label(const char *name) const { return control<QLabel>(name)->text(); }
    // Dereferences the open ledger, so it may only be called once a ledger is open.
    const track::Tbook &book() const { return m_window->ledger()->book(); }
    // A ledger made as the command line makes it, then opened in the window.
    QString openledger(const QString &name, const track::setuprequest &how = {});
    // Types a draw into the draw box and presses Return; the draw box must already have focus,
    // which the window gives back after each entry.
    void enter(const QString &draw);
    // A draw that misses (or hits) the bet proposed now.
    QString drawthat(bool hits) const;
    // The history table; its model supplies the rows, headers and fonts that the tests read.
    QTableView *table() const { return control<QTableView>("grdhistory"); }
    // Reads the display text of one cell, the same text the user sees.
    QString cell(int row, int column) const { return table()->model()->index(row, column).data().toString(); }
    void checkshowsthebook();

    // Optional, so it can be built in init and released in cleanup at a chosen point.
    std::optional<Tquietseams> m_seams;
    // Each scope is held from init to cleanup; cleanup resets them only after the requests and
    // leftovers have been taken.
    std::optional<Tseamscope<Tseam<newledgerdialog::shown, newledgerdialog::answer>>> m_setups;
    std::optional<Tseamscope<Tseam<moneydialog::shown, moneydialog::answer>>> m_money;
    std::optional<Tseamscope<Tseam<previewdialog::shown, previewdialog::answer>>> m_previews;
    // A new folder for each test, so ledgers, exports and imported files never carry over from one
    // test to the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    // One folder for the whole run; initTestCase points the INI user settings at it.
    QTemporaryDir m_settings;
    // Built in init over the test's folder, which is also where the file dialog is expected to
    // start.
    std::unique_ptr<Tfrmtrack> m_window;
};

void TestTrackWindow::initTestCase()
{
    // The recent list goes to a folder of the test's own, never the user's settings.
    QVERIFY(m_settings.isValid());
    // A default-constructed QSettings uses the default format, so making INI the default is what
    // makes the setPath below take effect.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // The organization and application names decide the file that QSettings() uses inside the test
    // folder.
    QCoreApplication::setOrganizationName(u"Qorvel3D-test"_s);
    QCoreApplication::setApplicationName(u"test_trackwindow"_s);
}

void TestTrackWindow::init()
{
    m_seams.emplace();
    m_setups.emplace(newledgerdialog::seam());
    m_money.emplace(moneydialog::seam());
    m_previews.emplace(previewdialog::seam());
    // Empties the recent list, so remembersrecentledgers starts from the menu's single disabled
    // entry.
    QSettings().clear();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The window is given the test folder; createsaledgerthroughthedialog checks that the save
    // dialog opens there.
    m_window = std::make_unique<Tfrmtrack>(m_folder->path());
    m_window->show();
    // Both waits are needed because later checks compare QApplication::focusWidget, which only
    // reports a widget once the window is active.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestTrackWindow::cleanup()
{
    // The window goes before its folder, so the open ledger is released while its file still
    // exists.
    m_window.reset();
    m_folder.reset();
    // Taking the requests drains what was asked, so takeleftovers returns only answers that were
    // queued and never used.
    newledgerdialog::seam().takerequests();
    moneydialog::seam().takerequests();
    messages::questions().takerequests();
    previewdialog::seam().takerequests();
    const QStringList left = newledgerdialog::seam().takeleftovers() + moneydialog::seam().takeleftovers()
                             + previewdialog::seam().takeleftovers();
    // The scopes are reset before the check, because a failed QVERIFY2 returns at once and would
    // skip any lines after it.
    m_setups.reset();
    m_money.reset();
    m_previews.reset();
    // Lists each unused answer, one per line, in the failure message.
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    RELEASESEAMS(m_seams);
}

QString TestTrackWindow::openledger(const QString &name, const track::setuprequest &how)
{
    // The ledger is made inside the test's folder, so it is removed along with the folder in
    // cleanup.
    const QString path = m_folder->filePath(name);
    // setupof returns either a setup or a refusal; an empty request gives the default settings.
    const std::variant<track::setup, replay::refusal> made = track::setupof(how);
    // qFatal is used here because QVERIFY returns void and cannot be used in a function that
    // returns a QString; a refused setup ends the whole run.
    if (!std::holds_alternative<track::setup>(made))
        qFatal("setup refused");
    // The file is written before the window opens it, the same way the command line makes a
    // ledger.
    track::Tledger::create(path, std::get<track::setup>(made));
    m_window->openledger(path);
    return path;
}

void TestTrackWindow::enter(const QString &draw)
{
    auto *box = control<QLineEdit>("edtdraw");
    // Fails unless the window has already put focus in the draw box, which is part of what each
    // test checks.
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, draw);
    // Return submits the typed text as one entry.
    QTest::keyClick(box, Qt::Key_Return);
}

QString TestTrackWindow::drawthat(bool hits) const
{
    // Reads the bet proposed now, so the book must have an upcoming bet; that takes one or two
    // recorded draws, depending on the plan.
    const planrules::plan plan = book().upcoming()->plan;
    // Tries 000 to 999 in order, zero-padded (7 gives "007"), and returns the first draw whose
    // inbet equals hits, or an empty string if there is none.
    for (int n = 0; n < 1000; ++n) {
        const QString draw = QString::number(n).rightJustified(3, u'0');
        if (planrules::inbet(draw, plan) == hits)
            return draw;
    }
    return {};
}

// The panel, the table and the chart say what the book says.
void TestTrackWindow::checkshowsthebook()
{
    const track::Tbook &b = book();
    // The next-bet panel must show the text that nextline derives from the same book.
    QCOMPARE(label("lblnext"), track::nextline(b));
    // One table row for each book line, with the undone entries still counted.
    QCOMPARE(table()->model()->rowCount(), int(b.lines().size()));
    QCOMPARE(table()->model()->columnCount(), track::historycolumns);
    for (int c = 0; c < track::historycolumns; ++c) {
        QCOMPARE(table()->model()->headerData(c, Qt::Horizontal).toString(), track::historytitles()[c]);
        // Only the last row is checked cell by cell, against cellof of the last line; this needs
        // at least one line.
        QCOMPARE(cell(table()->model()->rowCount() - 1, c), track::cellof(b.lines().back(), c));
    }
    // The chart's first series must carry the running-result title.
    QCOMPARE(control<QChartView>("chtledger")->chart()->series().first()->name(), u"累计盈亏"_s);
}

void TestTrackWindow::startswithnoledger()
{
    // The object name and title are checked as they stand before any ledger is open.
    QCOMPARE(m_window->objectName(), u"frmtrack"_s);
    QCOMPARE(m_window->windowTitle(), u"Qorvel3D实战追号"_s);
    QCOMPARE(label("lblnext"), u"请新建或打开一个账本"_s);
    // With no ledger, all entry and export controls are disabled, while the ones that open or make
    // a ledger stay enabled.
    for (const char *name : {"edtdraw", "btnenter", "btnundo", "btnsavecsv", "btncopy", "btnimport"})
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
    for (const char *name : {"btnnew", "btnopen", "btnrecent", "btnclose"})
        QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    // The enter button is the default button, and an entry is marked placed unless unchecked.
    QVERIFY(control<QPushButton>("btnenter")->isDefault());
    QVERIFY(control<QCheckBox>("chkplaced")->isChecked());
}

void TestTrackWindow::createsaledgerthroughthedialog()
{
    // Cancelled, nothing is asked further and nothing is made.
    newledgerdialog::seam().queueanswer({});
    // An empty answer cancels the dialog; the window must then make no ledger and ask for no file.
    control<QPushButton>("btnnew")->click();
    QVERIFY(!m_window->ledger());

    // The queued answer runs this code inside the shown dialog, as a user would fill it in.
    newledgerdialog::seam().queueanswer({[](Tfrmnewledger &dialog) {
        findcontrol<Tradiogroup>(&dialog, "opttype")->button(1)->click();
        QCOMPARE(findcontrol<QLineEdit>(&dialog, "edtinofsin")->text(), u"250"_s); // the stake follows the type
        // The largest number of periods is shown as soon as the type is chosen; the days box stays
        // empty.
        QVERIFY2(findcontrol<QLabel>(&dialog, "lblmaxdays")->text().startsWith(u"最多可投注期数：29"_s),
                 qPrintable(findcontrol<QLabel>(&dialog, "lblmaxdays")->text()));
        // Each box gets focus before typing, since keyClicks goes to the widget given, and the
        // tests also check focus.
        for (const auto &[box, text] : {std::pair{"edtbankroll", u"100000"_s}, std::pair{"edtstoploss", u"50000"_s}}) {
            auto *edit = findcontrol<QLineEdit>(&dialog, box);
            edit->setFocus();
            QTest::keyClicks(edit, text);
        }
        // Return in the last box accepts the dialog.
        QTest::keyClick(findcontrol<QLineEdit>(&dialog, "edtstoploss"), Qt::Key_Return);
    }});
    const QString path = m_folder->filePath(u"实战.q3db"_s);
    // The save dialog's answer is queued before the click that will ask for it.
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnnew")->click();
    QCOMPARE(takemessagetexts(), QStringList());
    const QList<newledgerdialog::shown> asked = newledgerdialog::seam().takerequests();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].title, u"新建账本"_s);
    QVERIFY(asked[1].bankrollenabled);
    const QList<filedialogs::shown> files = filedialogs::seam().takerequests();
    QCOMPARE(files.size(), 1);
    // A save dialog, opened in the test's folder, with q3db added as the default suffix.
    QVERIFY(files[0].save);
    QCOMPARE(QDir(files[0].folder), QDir(m_folder->path()));
    QCOMPARE(files[0].defaultsuffix, u"q3db"_s);

    QVERIFY(QFileInfo::exists(path));
    QVERIFY(m_window->ledger());
    QCOMPARE(m_window->windowTitle(), u"Qorvel3D实战追号 - 实战.q3db"_s);
    const track::setup &s = book().current();
    QCOMPARE(s.how.type, planrules::kind::three);
    QCOMPARE(s.in.inofsin, 250);
    // The days box was left empty, so the ledger takes the 29 periods the dialog offered as the
    // most.
    QCOMPARE(s.in.days, 29); // empty: the longest
    QCOMPARE(book().startmoney(), std::optional<qint64>(100000));
    QCOMPARE(s.stoploss, std::optional<qint64>(50000));
    // A three-code plan needs two recorded draws before its first bet, so with none recorded two
    // are still wanted.
    QCOMPARE(label("lblnext"), u"本期不建议投注：三码计划从最近两期开奖号码开始：还要记入2期开奖号码"_s);
    QVERIFY(label("lblstatus").contains(u"本金：起始100,000元"_s));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("edtdraw"));
    // Copy stays disabled while there are no bet numbers to copy.
    QVERIFY(!control<QPushButton>("btncopy")->isEnabled());
}

void TestTrackWindow::thedialogsaysunderthebox_data()
{
    // Each row names a box, the text typed over its contents, and the message expected under that
    // box.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("loss") << u"edtprekui"_s << u"x"_s << u"前期亏损必须是整数"_s;
    QTest::newRow("stake") << u"edtinofsin"_s << u"0"_s << u"单倍投入必须是大于0的整数"_s;
    // With default settings the dialog allows at most 11 periods, so 12 is refused.
    QTest::newRow("periods") << u"edtdays"_s << u"12"_s << u"按这些设置所需倍数太大，最多可投注11期。"_s;
    // The default first stake is 500, so a bankroll of 100 cannot cover even the first period.
    QTest::newRow("bankroll") << u"edtbankroll"_s << u"100"_s << u"本金至少要够第1期的投注500元"_s;
    QTest::newRow("stop-loss") << u"edtstoploss"_s << u"-5"_s << u"止损必须是大于0的整数"_s;
    QTest::newRow("take-profit") << u"edttakeprofit"_s << u"abc"_s << u"止盈必须是大于0的整数"_s;
}

void TestTrackWindow::thedialogsaysunderthebox()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    // Built with no parent and no current settings, as for a new ledger.
    Tfrmnewledger dialog(nullptr, std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>(box);
    edit->setFocus();
    // Selecting everything first makes the typed text replace the box's starting value.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // Return with a bad value must leave the dialog open with nothing chosen.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.chosen());
    // The error label is named after the box, minus its three-letter prefix: "edtprekui" gives
    // "lblerrprekui".
    auto *under = dialog.findChild<QLabel *>(u"lblerr"_s + box.mid(3));
    QVERIFY(under->isVisible());
    QCOMPARE(under->text(), said);
    // The same message is set as the box's accessible description, so screen readers report it
    // too.
    QCOMPARE(edit->accessibleDescription(), said);
    // Focus stays in the box that is wrong.
    QCOMPARE(QApplication::focusWidget(), edit);
    // Only that box says anything.
    int saying = 0;
    // Counts the visible labels whose names start with lblerr.
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        saying += l->objectName().startsWith(u"lblerr"_s) && l->isVisible() ? 1 : 0;
    QCOMPARE(saying, 1);
    // A wrong value is shown under the box only, never in a message box.
    QCOMPARE(takemessagetexts(), QStringList());
}

void TestTrackWindow::entersdrawsbykeyboard_data()
{
    // type and mode are ints in the table and cast to planrules::kind and planrules::mode in the
    // test.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QString>("firstnext");
    // The draw list includes a draw typed with blanks and a five-digit draw.
    QTest::newRow("二码 奇偶") << 0 << 0 << QStringList{u"385"_s, u"472"_s, u"3 9 1"_s, u"12058"_s, u"007"_s}
                             << u"下一期：第1期/共11期 百十位奇偶："_s;
    // The three-code plan needs two draws, so after the first one it still asks for one more.
    QTest::newRow("三码 大小") << 1 << 1 << QStringList{u"385"_s, u"472"_s, u"391"_s, u"058"_s, u"907"_s}
                             << u"本期不建议投注：三码计划从最近两期开奖号码开始：还要记入1期开奖号码"_s;
}

void TestTrackWindow::entersdrawsbykeyboard()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QStringList, draws);
    QFETCH(QString, firstnext);
    // Catches the announcements made during this test; the scope ends with the test.
    Tseamscope announced(announcements::seam());
    track::setuprequest how;
    how.plan.how = {planrules::kind(type), planrules::mode(mode), history::positions::back};
    openledger(u"账本.q3db"_s, how);
    VERIFYSTEP(checkshowsthebook());
    // Drops what opening the ledger announced, so the loop sees only what each entry announces.
    announcements::seam().takerequests();
    auto *labelbox = control<QLineEdit>("edtlabel");
    QCOMPARE(labelbox->text(), QString());
    // Each entry counts the label on by one, so 2024001 leads to 2024002 and so on.
    labelbox->setText(u"2024001"_s);
    // enter needs focus in the draw box, so it is set here.
    control<QLineEdit>("edtdraw")->setFocus();
    for (int k = 0; k < draws.size(); ++k) {
        enter(draws[k]);
        QCOMPARE(takemessagetexts(), QStringList());
        // One recorded draw per entry, and no message box for any of them.
        QCOMPARE(book().draws(), k + 1);
        VERIFYSTEP(checkshowsthebook());
        if (k == 0)
            QVERIFY2(label("lblnext").startsWith(firstnext), qPrintable(label("lblnext")));
        const int row = table()->model()->rowCount() - 1;
        // Building the label this way only works while k stays below 9, which the five draws here
        // keep.
        QCOMPARE(cell(row, 0), u"202400"_s + QString::number(k + 1));
        // As typed, without the blanks; five digits are kept whole.
        QCOMPARE(cell(row, 1), QString(draws[k]).remove(u' '));
        // Ready for the next draw: empty, focused, the label counted on, placed by default.
        QCOMPARE(control<QLineEdit>("edtdraw")->text(), QString());
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("edtdraw"));
        QCOMPARE(labelbox->text(), u"202400"_s + QString::number(k + 2));
        QVERIFY(control<QCheckBox>("chkplaced")->isChecked());
        // The last-outcome label is checked against drawline for the newest line.
        const QString said = track::drawline(book(), book().lines().back());
        QCOMPARE(label("lbllast"), said);
        // The outcome is said, and the table read afresh, once each.
        QStringList announced;
        for (const announcements::sent &a : announcements::seam().takerequests())
            announced.append(a.control + u':' + (a.control == u"lbllast"_s ? a.name : QString()));
        // Exactly two announcements, in this order: the table, then the outcome text.
        QVERIFY2(announced == (QStringList{u"grdhistory:"_s, u"lbllast:"_s + said}), qPrintable(announced.join(u" | ")));
    }
    // The bet proposed now, its numbers and the copy of them.
    QVERIFY(book().upcoming() && !book().whynobet());
    const QStringList numbers = track::betnumbers(book().upcoming()->plan);
    // The two-code plan bets 250 numbers and the three-code plan 125.
    QCOMPARE(numbers.size(), type == 0 ? 250 : 125);
    const QString shown = control<QPlainTextEdit>("memnumbers")->toPlainText();
    // The box begins with the count of numbers, then the numbers themselves, separated by blanks.
    QVERIFY2(shown.startsWith(u"共"_s + QString::number(numbers.size()) + u"注：\n"_s + numbers[0] + u' '),
             qPrintable(shown));
    QVERIFY(label("lblrisk").contains(u"本期中出的概率"_s));
    control<QPushButton>("btncopy")->click();
    // The copy button must put exactly the text from copytext on the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), planrules::copytext(numbers));
    for (const QString &n : numbers)
        QVERIFY(planrules::inbet(n, book().upcoming()->plan));
    // Drains what is left, so nothing carries over to cleanup.
    accessibility::takeannounced(u"lbllast"_s);
    announcements::seam().takerequests();
}

void TestTrackWindow::refusesabaddraw_data()
{
    // Each row gives the text typed as a draw and the single message expected back.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // The empty row types nothing and just presses Return.
    QTest::newRow("empty") << QString() << u"请输入开奖号码"_s;
    QTest::newRow("two digits") << u"38"_s << u"开奖号码“38”有误：必须是三位数字，时时彩可以是五位"_s;
    QTest::newRow("four digits") << u"3851"_s << u"开奖号码“3851”有误：必须是三位数字，时时彩可以是五位"_s;
    QTest::newRow("six digits") << u"123456"_s << u"开奖号码“123456”有误：必须是三位数字，时时彩可以是五位"_s;
    QTest::newRow("a letter") << u"3a5"_s << u"开奖号码“3a5”有误：必须是三位数字，时时彩可以是五位"_s;
}

void TestTrackWindow::refusesabaddraw()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    openledger(u"账本.q3db"_s);
    enter(u"385"_s);
    // Counted after one good draw, so the refused one must add no row.
    const int rows = table()->model()->rowCount();
    enter(typed);
    // Exactly one message box, with the text given in the row.
    QCOMPARE(takemessagetexts(), QStringList{said});
    QCOMPARE(book().draws(), 1);
    QCOMPARE(table()->model()->rowCount(), rows);
    // The box keeps what was typed, selected, to be typed over.
    auto *box = control<QLineEdit>("edtdraw");
    // The refused text is kept and selected, so typing replaces it.
    QCOMPARE(box->text(), typed);
    QCOMPARE(box->selectedText(), typed);
    QCOMPARE(QApplication::focusWidget(), box);
}

void TestTrackWindow::anentrynotplaced()
{
    openledger(u"账本.q3db"_s);
    enter(u"385"_s);
    // The first draw only starts the plan, so no bet has been placed yet.
    QCOMPARE(book().placedbets(), 0); // the plan started
    // The stake of the first period, kept to compare with the second period's stake.
    const qint64 stake = book().upcoming()->stake;
    control<QCheckBox>("chkplaced")->setChecked(false);
    // enter needs focus in the draw box.
    control<QLineEdit>("edtdraw")->setFocus();
    // A draw that would miss the bet proposed now.
    enter(drawthat(false));
    const track::line &l = book().lines().back();
    QVERIFY(!l.placed);
    // An entry that was not placed records a stake of zero and leaves the result at zero.
    QCOMPARE(l.stake, 0);
    QCOMPARE(book().placedbets(), 0);
    QCOMPARE(book().result().result(), 0);
    VERIFYSTEP(checkshowsthebook());
    const int row = table()->model()->rowCount() - 1;
    // The table row says the entry was not placed.
    QVERIFY2(cell(row, 2).endsWith(u"（未投注）"_s), qPrintable(cell(row, 2)));
    QVERIFY(label("lbllast").contains(u"未投注，未中"_s));
    // Only for that entry: the plan goes on to its second period, and the next is placed.
    QVERIFY(control<QCheckBox>("chkplaced")->isChecked());
    // The unplaced miss still moves the plan on to its second period.
    QCOMPARE(book().upcoming()->period, 2);
    enter(drawthat(false));
    QCOMPARE(book().placedbets(), 1);
    QVERIFY(book().lines().back().placed);
    // The placed bet in the later period stakes more than the first period.
    QVERIFY(book().lines().back().stake > stake);
}

void TestTrackWindow::undoesafterasking()
{
    openledger(u"账本.q3db"_s);
    // Labels 2024001 to 2024003 are used by the three entries, which leaves 2024004 in the box.
    control<QLineEdit>("edtlabel")->setText(u"2024001"_s);
    control<QLineEdit>("edtdraw")->setFocus();
    enter(u"385"_s);
    enter(drawthat(false));
    // The draw of the second entry, which must remain after the third is undone.
    const QString missed = book().lines().back().source->draw;
    // The next-bet line after two draws, which undoing the third entry must bring back.
    const QString before = track::nextline(book());
    enter(drawthat(false));
    const int rows = table()->model()->rowCount();
    QCOMPARE(control<QLineEdit>("edtlabel")->text(), u"2024004"_s);

    // Asked first; 取消 is the default and leaves everything.
    messages::questions().queueanswer(false);
    control<QPushButton>("btnundo")->click();
    QList<messages::asked> asked = messages::questions().takerequests();
    QCOMPARE(asked.size(), 1);
    // The question names the entry it would undo, here the draw labelled 2024003.
    QVERIFY2(asked[0].text.startsWith(u"撤销上一项记录：开奖 2024003 "_s), qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons, (QStringList{u"撤销"_s, u"取消"_s}));
    QCOMPARE(asked[0].defaultbutton, u"取消"_s);
    QCOMPARE(asked[0].icon, QMessageBox::Question);
    QCOMPARE(book().draws(), 3);

    messages::questions().queueanswer(true);
    control<QPushButton>("btnundo")->click();
    QCOMPARE(messages::questions().takerequests().size(), 1);
    // true undoes one entry: three draws become two.
    QCOMPARE(book().draws(), 2);
    QCOMPARE(label("lblnext"), before);
    // Kept in the table, marked undone in words and in italics.
    QCOMPARE(table()->model()->rowCount(), rows);
    QVERIFY2(cell(rows - 1, 2).startsWith(u"已撤销的开奖"_s), qPrintable(cell(rows - 1, 2)));
    // Only the undone row is in italics; the row before it is not.
    QVERIFY(table()->model()->index(rows - 1, 2).data(Qt::FontRole).value<QFont>().italic());
    QVERIFY(!table()->model()->index(rows - 2, 2).data(Qt::FontRole).value<QFont>().italic());
    QCOMPARE(cell(rows - 2, 1), missed);
    QVERIFY2(label("lbllast").startsWith(u"已撤销：开奖 2024003"_s), qPrintable(label("lbllast")));
    // The label box steps back to the label of the undone entry.
    QCOMPARE(control<QLineEdit>("edtlabel")->text(), u"2024003"_s);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("edtdraw"));

    // Down to the ledger's settings, which are never undone.
    for (int k = 0; k < 2; ++k) {
        messages::questions().queueanswer(true);
        control<QPushButton>("btnundo")->click();
    }
    QCOMPARE(messages::questions().takerequests().size(), 2);
    QCOMPARE(book().draws(), 0);
    // Only the settings entry is left, and undo is disabled for it.
    QVERIFY(!control<QPushButton>("btnundo")->isEnabled());
}

void TestTrackWindow::nobetwhenthemoneyisshort()
{
    track::setuprequest how;
    // The bankroll covers exactly the first period's stake, so a single miss leaves nothing.
    how.plan.bankroll = u"500"_s; // exactly the first period's stake
    openledger(u"账本.q3db"_s, how);
    enter(u"385"_s);
    QVERIFY2(label("lblnext").startsWith(u"下一期：第1期"_s), qPrintable(label("lblnext")));
    // The risk line shows the money before and after the bet.
    QVERIFY(label("lblrisk").contains(u"投注前本金500元，投注后0元"_s));
    enter(drawthat(false));
    // The miss has spent the bankroll, so no bet is proposed.
    QVERIFY2(label("lblnext").startsWith(u"本期不建议投注：本金只剩0元，不够本期投注"_s), qPrintable(label("lblnext")));
    VERIFYSTEP(checkshowsthebook());
    // With no bet there are no numbers, no copy, and no risk text.
    QCOMPARE(control<QPlainTextEdit>("memnumbers")->toPlainText(), QString());
    QVERIFY(!control<QPushButton>("btncopy")->isEnabled());
    QCOMPARE(label("lblrisk"), QString());

    // Money put in brings the bet back.
    QVERIFY(control<QPushButton>("btndeposit")->isEnabled());
    moneydialog::seam().queueanswer({true, u"1万"_s, u"发工资"_s});
    control<QPushButton>("btndeposit")->click();
    QCOMPARE(moneydialog::seam().takerequests().value(0).title, u"追加本金"_s);
    QCOMPARE(book().money(), std::optional<qint64>(10000));
    // The money brings back the bet the plan was in, at its second period.
    QVERIFY2(label("lblnext").startsWith(u"下一期：第2期"_s), qPrintable(label("lblnext")));
    QCOMPARE(label("lbllast"), u"追加本金10,000元，现有本金10,000元"_s);
    // The note appears in the last table row.
    QVERIFY(cell(table()->model()->rowCount() - 1, 2).contains(u"发工资"_s));
    // An amount that is none is refused in the dialog, and nothing is added.
    const int rows = table()->model()->rowCount();
    // An amount that is no number is refused inside the dialog; its request is drained and nothing
    // is added.
    moneydialog::seam().queueanswer({true, u"零"_s, {}});
    control<QPushButton>("btnwithdraw")->click();
    moneydialog::seam().takerequests();
    // More than there is is refused by the ledger, through the error box.
    moneydialog::seam().queueanswer({true, u"20000"_s, {}});
    control<QPushButton>("btnwithdraw")->click();
    moneydialog::seam().takerequests();
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].text, u"本金只有10,000元，不能取出20,000元."_s);
    // Neither refused withdrawal adds a row.
    QCOMPARE(table()->model()->rowCount(), rows);
}

void TestTrackWindow::changessettingsbetweenplans()
{
    track::setuprequest how;
    how.plan.bankroll = u"100000"_s;
    openledger(u"账本.q3db"_s, how);
    // Settings can change before the first draw.
    QVERIFY(control<QPushButton>("btnsettings")->isEnabled());
    enter(u"385"_s);
    // After the plan starts, but before any bet, settings can still change.
    QVERIFY(control<QPushButton>("btnsettings")->isEnabled()); // started, not yet bet
    enter(drawthat(false));
    // While a plan runs with a placed bet, settings are locked.
    QVERIFY(!control<QPushButton>("btnsettings")->isEnabled()); // a plan runs
    enter(drawthat(true));
    // A hit ends the plan and unlocks settings.
    QVERIFY(control<QPushButton>("btnsettings")->isEnabled());

    newledgerdialog::seam().queueanswer({[](Tfrmnewledger &dialog) {
        // Starts from the ledger's settings; the bankroll shows and stays.
        QCOMPARE(findcontrol<QLineEdit>(&dialog, "edtdays")->text(), u"11"_s);
        QCOMPARE(findcontrol<QLineEdit>(&dialog, "edtbankroll")->text(), u"100000"_s);
        auto *days = findcontrol<QLineEdit>(&dialog, "edtdays");
        days->setFocus();
        days->selectAll();
        // Types 6 over the selected days and accepts with Return.
        QTest::keyClicks(days, u"6"_s);
        QTest::keyClick(days, Qt::Key_Return);
    }});
    control<QPushButton>("btnsettings")->click();
    const QList<newledgerdialog::shown> asked = newledgerdialog::seam().takerequests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, u"更改设置"_s);
    // The bankroll cannot be changed in this dialog, so the start money stays at 100,000.
    QVERIFY(!asked[0].bankrollenabled);
    QCOMPARE(book().current().in.days, 6);
    QCOMPARE(book().startmoney(), std::optional<qint64>(100000));
    QVERIFY(label("lbllast").startsWith(u"已更改设置："_s));
    // The change is recorded as its own table row.
    QCOMPARE(cell(table()->model()->rowCount() - 1, 2), u"更改设置"_s);
    // The next-bet line shows the new total of 6 periods.
    QVERIFY2(label("lblnext").contains(u"/共6期"_s), qPrintable(label("lblnext")));
}

void TestTrackWindow::importsafterlisting()
{
    openledger(u"账本.q3db"_s);
    // The clipboard lists the draws newest first.
    QApplication::clipboard()->setText(u"2024003 391\n2024002 472\n2024001 385\n"_s);
    // The replay's preview first; cancelled there, nothing more is asked.
    previewdialog::seam().queueanswer({false, {}});
    m_window->findChild<QAction *>(u"actpaste"_s)->trigger();
    QList<previewdialog::shown> previewed = previewdialog::seam().takerequests();
    QCOMPARE(previewed.size(), 1);
    QCOMPARE(previewed[0].source, u"剪贴板"_s);
    // The preview notes that the newest draw comes first.
    QVERIFY2(previewed[0].found.contains(u"新开奖在前"_s), qPrintable(previewed[0].found));
    QCOMPARE(book().draws(), 0);
    // Read, then said draw by draw; cancelled, nothing is added.
    previewdialog::seam().queueanswer({true, {}});
    // The preview is accepted but the listing question is refused, so the book stays empty.
    messages::questions().queueanswer(false);
    m_window->findChild<QAction *>(u"actpaste"_s)->trigger();
    QCOMPARE(previewdialog::seam().takerequests().size(), 1);
    QList<messages::asked> asked = messages::questions().takerequests();
    QCOMPARE(asked.size(), 1);
    // The details hold one line per draw, in time order, oldest first.
    const QStringList lines = asked[0].details.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], u"2024001 385：计划开始，累计盈亏0元"_s);
    // The second line records a first-period bet of 500.
    QVERIFY2(lines[1].startsWith(u"2024002 472：第1期/共11期 百十位奇偶，投注500元："_s), qPrintable(lines[1]));
    QVERIFY2(asked[0].text.startsWith(u"剪贴板中有3期开奖（新开奖在前，已倒转），将按时间先后依次记入"_s),
             qPrintable(asked[0].text));
    QCOMPARE(asked[0].buttons, (QStringList{u"记入"_s, u"取消"_s}));
    QCOMPARE(book().draws(), 0);

    previewdialog::seam().queueanswer({true, {}});
    messages::questions().queueanswer(true);
    // Both accepted this time, so all three draws are recorded.
    m_window->findChild<QAction *>(u"actpaste"_s)->trigger();
    QCOMPARE(previewdialog::seam().takerequests().size(), 1);
    QCOMPARE(messages::questions().takerequests().size(), 1);
    QCOMPARE(book().draws(), 3);
    VERIFYSTEP(checkshowsthebook());
    // The ledger counted them as the listing said.
    for (int k = 0; k < 3; ++k) {
        const track::line &l = book().lines()[size_t(k + 1)];
        // section(..., -1) keeps the text after the last "，累计盈亏"; for "…，累计盈亏0元" that is "0元",
        // which must equal moneytext of the line's running result.
        QCOMPARE(lines[k].section(u"，累计盈亏"_s, -1), replay::moneytext(l.running));
    }
    // The label box continues from the newest imported label, 2024003.
    QCOMPARE(control<QLineEdit>("edtlabel")->text(), u"2024004"_s);
    QVERIFY(label("lbllast").startsWith(u"已记入3期开奖；"_s));

    // A file with a bad line is refused whole.
    const QString bad = m_folder->filePath(u"坏.txt"_s);
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The second line has a two-digit draw.
    file.write("2024004 385\n2024005 38\n");
    file.close();
    filedialogs::seam().queueanswer(bad);
    previewdialog::seam().queueanswer({true, {}});
    m_window->findChild<QAction *>(u"actimportfile"_s)->trigger();
    filedialogs::seam().takerequests();
    QCOMPARE(previewdialog::seam().takerequests().size(), 1);
    const QStringList said = takemessagetexts();
    QCOMPARE(said.size(), 1);
    // The message starts with the native form of the file path and the count of bad lines.
    QVERIFY2(said[0].startsWith(QDir::toNativeSeparators(bad) + u"中有1行有误"_s), qPrintable(said[0]));
    // One bad line refuses the whole file, so the draw count stays at 3.
    QCOMPARE(book().draws(), 3);
    // A clipboard holding only blanks and a newline is reported as holding no draws.
    QApplication::clipboard()->setText(u" \n"_s);
    m_window->findChild<QAction *>(u"actpaste"_s)->trigger();
    QCOMPARE(takemessagetexts(), QStringList{u"剪贴板中没有开奖号码"_s});
}

void TestTrackWindow::refusesafilethatisnoledger_data()
{
    // Each row names how the other file is prepared and the message that follows its name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("text") << u"text"_s << u"不是账本文件"_s;
    QTest::newRow("empty") << u"empty"_s << u"不是账本文件"_s;
    QTest::newRow("missing") << u"missing"_s << u"文件不存在"_s;
    QTest::newRow("newer") << u"newer"_s << u"是新版程序的账本（格式版本9），请用新版程序打开"_s;
    // This row's message text is not checked beyond the file-name prefix.
    QTest::newRow("open elsewhere") << u"locked"_s << QString();
}

void TestTrackWindow::refusesafilethatisnoledger()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    // A ledger is open; a refused file leaves it open.
    const QString first = openledger(u"第一个.q3db"_s);
    enter(u"385"_s);
    const QString path = m_folder->filePath(u"其他.q3db"_s);
    // Used only for the locked case, it holds the second ledger open until the test ends.
    std::optional<track::Tledger> elsewhere;
    if (kind == u"text"_s || kind == u"empty"_s) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"text"_s)
            file.write("2024001 385\r\n2024002 472\r\n");
    } else if (kind == u"newer"_s) {
        track::Tledger::create(path, std::get<track::setup>(track::setupof({})));
        // Sets the SQLite user_version, which the window reports as the ledger's format version (9
        // in the message).
        sql::Tdatabase(path, sql::Tdatabase::access::readwrite).exec("PRAGMA user_version = 9");
    } else if (kind == u"locked"_s) {
        track::Tledger::create(path, std::get<track::setup>(track::setupof({})));
        elsewhere.emplace(track::Tledger::open(path));
    }
    // The bytes before the attempt, to show that opening never writes the file.
    const QByteArray before = QFile::exists(path) ? filebytes(path) : QByteArray();
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnopen")->click();
    QCOMPARE(filedialogs::seam().takerequests().size(), 1);
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The message starts with the file name followed by the reason.
    QVERIFY2(shown[0].text.startsWith(u"其他.q3db："_s + said), qPrintable(shown[0].text));
    // The first ledger stays open, with its title and its draw.
    QCOMPARE(m_window->ledger()->path(), first);
    QCOMPARE(m_window->windowTitle(), u"Qorvel3D实战追号 - 第一个.q3db"_s);
    QCOMPARE(book().draws(), 1);
    // Read, never written.
    if (kind != u"missing"_s)
        QCOMPARE(filebytes(path), before);
    else
        QVERIFY(!QFile::exists(path));
    // The first ledger can still take draws.
    QVERIFY(control<QLineEdit>("edtdraw")->isEnabled());
}

void TestTrackWindow::areadonlyledgeronlyshows()
{
    const QString path = m_folder->filePath(u"只读.q3db"_s);
    {
        track::Tledger made = track::Tledger::create(path, std::get<track::setup>(track::setupof({})));
        track::entry e;
        e.draw = u"385"_s;
        made.add(e);
    }
    // Makes the file read-only for as long as it is held; if it cannot, the test is skipped.
    const Treadonlyfile readonly(path);
    if (!readonly.holds())
        QSKIP("this user writes to any file here (root, no immutable files): there is no read-only file to open");
    m_window->openledger(path);
    // The window opens the file read-only and shows a banner with its native path.
    QVERIFY(m_window->ledger()->readonly());
    QVERIFY(control<QLabel>("lblreadonly")->isVisible());
    QVERIFY2(label("lblreadonly").startsWith(u"只读打开："_s + QDir::toNativeSeparators(path)), qPrintable(label("lblreadonly")));
    // Every control that would write is disabled.
    for (const char *name : {"edtdraw", "edtlabel", "chkplaced", "btnenter", "btnundo", "btnsettings", "btnimport"})
        QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
    // What it holds still shows and exports.
    QCOMPARE(book().draws(), 1);
    VERIFYSTEP(checkshowsthebook());
    // Saving to CSV stays enabled, since it only reads.
    QVERIFY(control<QPushButton>("btnsavecsv")->isEnabled());
}

void TestTrackWindow::remembersrecentledgers()
{
    auto *menu = control<QPushButton>("btnrecent")->menu();
    QVERIFY(menu);
    // The menu fills its actions on aboutToShow, so the test emits it before reading them.
    emit menu->aboutToShow();
    // With no recent ledgers there is a single disabled entry.
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(!menu->actions()[0]->isEnabled());

    const QString a = openledger(u"甲.q3db"_s);
    const QString b = openledger(u"乙.q3db"_s);
    emit menu->aboutToShow();
    QStringList listed;
    for (const QAction *action : menu->actions())
        listed.append(action->text());
    // The most recent comes first, shown in native path form.
    QCOMPARE(listed, (QStringList{QDir::toNativeSeparators(b), QDir::toNativeSeparators(a)}));
    // Chosen from the menu, the ledger opens and comes first.
    menu->actions()[1]->trigger();
    QCOMPARE(m_window->ledger()->path(), a);
    emit menu->aboutToShow();
    QCOMPARE(menu->actions()[0]->text(), QDir::toNativeSeparators(a));
    QCOMPARE(menu->actions().size(), 2);
}

void TestTrackWindow::exports()
{
    openledger(u"账本.q3db"_s);
    for (const QString &draw : {u"385"_s, u"472"_s, u"391"_s})
        enter(draw);
    const QString csv = m_folder->filePath(u"记录.csv"_s);
    // The answer is queued before the click that asks for it.
    filedialogs::seam().queueanswer(csv);
    control<QPushButton>("btnsavecsv")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    const QList<filedialogs::shown> asked = filedialogs::seam().takerequests();
    // The suggested name is the ledger's name with .csv.
    QCOMPARE(asked.value(0).filename, u"账本.csv"_s);
    QByteArray expected;
    for (const QByteArray &line : track::csvlines(book()))
        expected += line + "\r\n";
    QCOMPARE(filebytes(csv), expected);
    // The header starts with the time, label and draw columns, after the file's leading bytes.
    QVERIFY(expected.startsWith("\xEF\xBB\xBF时间,期号,开奖号码"));

    const QString png = m_folder->filePath(u"图.png"_s);
    filedialogs::seam().queueanswer(png);
    control<QPushButton>("btnsavechart")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    filedialogs::seam().takerequests();
    // The saved chart starts with the PNG signature.
    QVERIFY(filebytes(png).startsWith("\x89PNG\r\n"));
    // The saved image is taller than the chart view as shown.
    QVERIFY(QImage(png).height() > control<QChartView>("chtledger")->height());
}

void TestTrackWindow::keyboardandscreenreaders()
{
    track::setuprequest how;
    how.plan.bankroll = u"100000"_s;
    openledger(u"账本.q3db"_s, how);
    // One draw starts the plan and a placed miss makes the one bet the band describes.
    enter(u"385"_s);
    enter(drawthat(false));
    // Every control must have an accessible name; the joined list of those without one must be
    // empty.
    QCOMPARE(accessibility::unnamedcontrols(m_window.get()).join(u','), QString());
    // Tabbing forward from the draw box comes back to it, passing the label box, the checkbox and
    // enter first.
    const QStringList ring = accessibility::tabring(control<QWidget>("edtdraw"));
    QCOMPARE(ring.first(), u"edtdraw"_s);
    QCOMPARE(ring.last(), u"edtdraw"_s);
    QCOMPARE(ring.mid(1, 3), (QStringList{u"edtlabel"_s, u"chkplaced"_s, u"btnenter"_s}));
    for (const char *name : {"memnumbers", "btncopy", "grdhistory", "btnnew", "btnopen", "btnrecent", "btnundo",
                             "btndeposit", "btnwithdraw", "btnimport", "btnsavecsv", "btnsavechart", "btnclose"})
        QVERIFY2(ring.contains(QLatin1StringView(name)), qPrintable(ring.join(u' ')));
    // The table takes a single tab stop.
    QCOMPARE(ring.count(u"grdhistory"_s), 1);
    // Going backward, the close button comes right after the draw box.
    const QStringList back = accessibility::tabring(control<QWidget>("edtdraw"), false);
    QCOMPARE(back.at(1), u"btnclose"_s);
    // The boxes are named by their labels; the chart by its title and figures.
    for (const auto &[name, said] : {std::pair{"edtdraw", u"开奖号码："_s}, std::pair{"edtlabel", u"期号："_s},
                                     std::pair{"memnumbers", u"本期投注号码"_s}})
        QCOMPARE(accessibility::accessiblename(control<QWidget>(name)), said);
    const QChartView *chart = control<QChartView>("chtledger");
    QCOMPARE(chart->accessibleName(), u"累计盈亏与本金"_s);
    QVERIFY2(chart->accessibleDescription().startsWith(u"共3项记录：累计盈亏"_s), qPrintable(chart->accessibleDescription()));
    QVERIFY(chart->accessibleDescription().contains(u"本金现有"_s));
    // Two series: the running result and the money.
    QCOMPARE(chart->chart()->series().size(), 2);
    // The comparison with random draws, for the one bet placed: said to be on its
    // way at once, then shown once its thread is done.
    QVERIFY(label("lblband").startsWith(u"与随机开奖相比："_s));
    // QTRY_VERIFY2 keeps polling until the background result arrives or the timeout passes.
    QTRY_VERIFY2(label("lblband").startsWith(u"与随机开奖相比：你的累计盈亏"_s), qPrintable(label("lblband")));
    // "1次" is the single bet placed so far.
    QVERIFY(label("lblband").contains(u"按概率模拟同样多的1次投注，90%的结果在"_s));
    // Enter in the label box enters the draw as well.
    control<QLineEdit>("edtdraw")->setFocus();
    QTest::keyClicks(control<QLineEdit>("edtdraw"), u"123"_s);
    // Return in the label box enters the 123 typed into the draw box.
    control<QLineEdit>("edtlabel")->setFocus();
    QTest::keyClick(control<QLineEdit>("edtlabel"), Qt::Key_Return);
    QCOMPARE(book().draws(), 3);
    // After the entry, focus goes back to the draw box.
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>("edtdraw"));
}

void TestTrackWindow::bandwords_data()
{
    QTest::addColumn<int>("draws"); // misses then one hit, all placed
    // p05 and p95 are the band limits given to bandline; the median is taken as their midpoint.
    QTest::addColumn<double>("p05");
    QTest::addColumn<double>("p95");
    QTest::addColumn<QString>("ends");
    QTest::newRow("inside") << 3 << -5000.0 << 5000.0 << u"你的结果在这个范围之内。"_s;
    QTest::newRow("above") << 3 << -9000.0 << -4002.0
                           << u"你的结果好于其中95%的模拟，这是运气：开奖是随机的，计划不改变每期中出的概率。"_s;
    QTest::newRow("below") << 3 << 100000.0 << 200000.0 << u"你的结果差于其中95%的模拟。"_s;
}

void TestTrackWindow::bandwords()
{
    QFETCH(int, draws);
    QFETCH(double, p05);
    QFETCH(double, p95);
    QFETCH(QString, ends);
    // A book built straight from the default settings, without a ledger file.
    track::entry created;
    created.kind = track::entrykind::settings;
    created.settings = std::make_shared<const track::setup>(std::get<track::setup>(track::setupof({})));
    track::Tbook b(created);
    // A deque, whose push_back leaves references to earlier entries valid, unlike a vector's.
    std::deque<track::entry> entries;
    const auto add = [&](const QString &draw) {
        track::entry e;
        e.draw = draw;
        entries.push_back(e);
        b.apply(entries.back());
    };
    // The first draw starts the plan.
    add(u"385"_s);
    for (int k = 0; k < draws; ++k) {
        const planrules::plan plan = b.upcoming()->plan;
        QString miss;
        // Finds the first number from 000 up that misses the current bet, as drawthat(false) does.
        for (int n = 0; n < 1000 && miss.isEmpty(); ++n)
            if (!planrules::inbet(QString::number(n).rightJustified(3, u'0'), plan))
                miss = QString::number(n).rightJustified(3, u'0');
        add(miss);
    }
    // Each miss was a placed bet.
    QCOMPARE(b.placedbets(), draws);
    const simulate::setup s = track::bandsetup(b);
    QCOMPARE(s.bets, draws);
    QCOMPARE(s.runs, track::bandruns);
    // The default plan hits a quarter of the time, and has no bankroll.
    QCOMPARE(s.hit, 0.25);
    QVERIFY(!s.bankroll);
    simulate::result r;
    r.p05 = p05;
    r.p95 = p95;
    // For the "inside" row the median is (-5000 + 5000) / 2 = 0.
    r.median = (p05 + p95) / 2;
    const QString said = track::bandline(b, r);
    // The whole sentence is rebuilt from its parts; each double is truncated to qint64 before it
    // is formatted.
    QCOMPARE(said, u"你的累计盈亏"_s + replay::moneytext(b.result().result()) + u"；按概率模拟同样多的3次投注，90%的结果在"_s
                       + replay::moneytext(qint64(p05)) + u"到"_s + replay::moneytext(qint64(p95)) + u"之间（中位数"_s
                       + replay::moneytext(qint64((p05 + p95) / 2)) + u"）。"_s + ends);
    // Honest either way: nothing promises that a plan wins.
    for (const QString &word : {u"稳赚"_s, u"必中"_s, u"胜过"_s, u"跑赢"_s})
        QVERIFY(!said.contains(word));
    // Run for real, the band holds the median.
    const simulate::result run = simulate::run(s);
    QVERIFY(run.p05 <= run.median && run.median <= run.p95);
    // Two runs of the same setup give the same median.
    QCOMPARE(simulate::run(s).median, run.median); // a fixed seed
}

void TestTrackWindow::recentlist_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("after");
    const QString root = QDir::rootPath();
    // Cleans a path under the root's 账本 folder, so every entry is spelled the same way.
    const auto at = [&](const QString &name) { return QDir::cleanPath(root + u"账本/"_s + name); };
    QTest::newRow("first") << QStringList() << at(u"a.q3db"_s) << QStringList{at(u"a.q3db"_s)};
    QTest::newRow("to the front")
        << QStringList{at(u"a.q3db"_s), at(u"b.q3db"_s), at(u"c.q3db"_s)} << at(u"c.q3db"_s)
        << QStringList{at(u"c.q3db"_s), at(u"a.q3db"_s), at(u"b.q3db"_s)};
    // "x/../b.q3db" cleans to b.q3db, so it moves that entry up instead of adding a new one.
    QTest::newRow("same file, other spelling")
        << QStringList{at(u"a.q3db"_s), at(u"b.q3db"_s)} << root + u"账本/x/../b.q3db"_s
        << QStringList{at(u"b.q3db"_s), at(u"a.q3db"_s)};
    // kept is the new path followed by paths 0 to 6; path 7 drops off, since the list keeps eight
    // at most.
    QStringList eight, kept{at(u"new.q3db"_s)};
    for (int k = 0; k < 8; ++k) {
        eight.append(at(QString::number(k) + u".q3db"_s));
        if (k < 7)
            kept.append(eight.back());
    }
    QTest::newRow("eight at most") << eight << at(u"new.q3db"_s) << kept;
}

void TestTrackWindow::recentlist()
{
    QFETCH(QStringList, before);
    QFETCH(QString, opened);
    QFETCH(QStringList, after);
    // recentafter is a pure function, so it is tested without the window.
    QCOMPARE(track::recentafter(before, opened), after);
}

// Creates the application and runs every private slot of the class.
QTEST_MAIN(TestTrackWindow)
#include "test_trackwindow.moc"
