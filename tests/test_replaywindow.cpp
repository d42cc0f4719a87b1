// The replay window driven through its controls: its defaults and how they follow
// the inputs, its refusals, bad lines, a replay of the sample history with its
// summary, charts and table, results that go out of date, and the exports.
#include "replay/defaults.h"
#include "replay/u_preview.h"
#include "replay/u_replay.h"
#include "tests/accessibility.h"
#include "tests/checks.h"
#include "tests/windowtest.h"
#include "toolkit/programfiles.h"
#include "toolkit/radiogroup.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>


using namespace Qt::Literals::StringLiterals;

// Each private slot is one Qt Test case. Qt Test runs init before every case and cleanup after it,
// so each case gets a fresh window on a fresh temporary folder and fresh seams, and nothing
// carries over between cases.
class TestReplayWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void stakeandperiodsfollowuntiledited();
    // A _data slot fills a table of rows. Qt Test then runs the slot of the same name once per
    // row, and that slot reads the row's columns back with QFETCH.
    void refusesnamingthebox_data();
    void refusesnamingthebox();
    void listsbadlinesandreplaysnothing();
    void replaysthesample_data();
    void replaysthesample();
    void settingschangesclearresults();
    void thebankrollstopsthereplay();
    void sortsandfiltersthetable();
    void keyboardandscreenreaders();
    void exportsthetable();
    void afailedexportleavesnofile();
    void exportsthechart();
    void opensfromthelastfolder();
    void saysaboutafilewhatiswrong();
    void pastesdraws();
    void pastedlinebreaksareremoved();
    void previewnamesthecolumns();
    void previewfollowsthechoice();
    void readsasthepreviewsays();

private:
    // Every case reaches the window's controls through this helper, by object name. The names
    // written in the tests must therefore match the objectName values the window gives its
    // children.
    template <typename T>
    T *control(const char *name) const
    {
        return findcontrol<T>(m_window.get(), name);
    }
    // The summary is read as plain text, so the cases check it with contains and split rather than
    // by its formatting. Formatting is checked separately through the document's fragments.
    QString summary() const { return control<QPlainTextEdit>("memsummary")->toPlainText(); }
    // Returns an empty string when the file cannot be opened or is written short, so a caller that
    // passes the result straight on gets an empty path.
    QString write(const QString &name, const QByteArray &bytes) const;
    // The preview answer is queued before the history is opened, because openhistory asks the
    // preview before it reads anything.
    void opensampleandreplay();
    // The next preview is read as it is offered.
    static void acceptpreview() { previewdialog::seam().queueanswer({true, {}}); }

    // Held in an optional so that init can build a fresh set for each case and cleanup can release
    // it.
    std::optional<Tquietseams> m_seams;
    // Scopes the preview seam for one case. Cleanup resets it only after it has taken the
    // leftovers, because those are what the case is judged on.
    std::optional<Tseamscope<Tseam<previewdialog::shown, previewdialog::answer>>> m_previews;
    // Holds each case's written files. Its path is also given to the window when it is built, and
    // later cases expect the open dialog to start there.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Tfrmreplay> m_window;
};

namespace {

// The sample history's path is fixed when the test is built, through the QORVEL3D_SAMPLE macro.
// Both the window and the command-line run read this same file.
const QString sample = QStringLiteral(QORVEL3D_SAMPLE);

} // namespace

void TestReplayWindow::init()
{
    // The seams are set up before the window is built, so that the window is created with them
    // already in place.
    m_seams.emplace();
    m_previews.emplace(previewdialog::seam());
    m_folder = std::make_unique<QTemporaryDir>();
    // The folder must be valid before its path is handed to the window. A failed QVERIFY here
    // stops init, and so stops the case, before any window exists.
    QVERIFY(m_folder->isValid());
    m_window = std::make_unique<Tfrmreplay>(m_folder->path());
    m_window->show();
    // Waiting until the window is exposed lets the key clicks and focus checks in later cases
    // reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReplayWindow::cleanup()
{
    // Teardown runs in the reverse order of init: the window, then its folder, then the preview
    // scope, then the seams.
    m_window.reset();
    m_folder.reset();
    previewdialog::seam().takerequests();
    // Any entries the preview seam reports as left over make the case fail, and they are printed
    // one per line. They have to be taken before the scope at 111 is reset.
    const QStringList previews = previewdialog::seam().takeleftovers();
    m_previews.reset();
    QVERIFY2(previews.isEmpty(), qPrintable(previews.join(u'\n')));
    RELEASESEAMS(m_seams);
}

QString TestReplayWindow::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    // If the open fails, or fewer bytes are written than were given, the function returns an empty
    // path instead of a partly written file's path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A failing QCOMPARE here returns only from this helper, not from the case. This is why the cases
// call it through VERIFYSTEP.
void TestReplayWindow::opensampleandreplay()
{
    acceptpreview();
    m_window->openhistory(sample);
    QCOMPARE(takemessagetexts(), QStringList());
    control<QPushButton>("btnreplay")->click();
}

void TestReplayWindow::defaults()
{
    QCOMPARE(m_window->objectName(), u"frmreplay"_s);
    QCOMPARE(m_window->windowTitle(), u"Qorvel3D历史回测"_s);
    QCOMPARE(control<Tradiogroup>("opttype")->items(), (QStringList{u"二码"_s, u"三码"_s}));
    QCOMPARE(control<Tradiogroup>("optmode")->items(), (QStringList{u"奇偶模式"_s, u"大小模式"_s}));
    QCOMPARE(control<Tradiogroup>("opttype")->itemindex(), 0);
    QCOMPARE(control<Tradiogroup>("optpositions")->items(), (QStringList{u"前三"_s, u"中三"_s, u"后三"_s}));
    QCOMPARE(control<Tradiogroup>("optpositions")->itemindex(), 2);
    // The boxes start from the one set of defaults the command line uses too.
    const char *boxes[] = {"edtprekui", "edtlirun", "edtinofsin", "edtoutofsin", "edtdays", "edtbankroll"};
    // The expected texts come from replay::defaults, the same source the command line uses, with
    // the stake for the two-code kind. They are followed by 11 periods and an empty bankroll box.
    const QStringList texts{QString::number(replay::defaults::loss), QString::number(replay::defaults::profit),
                            QString::number(replay::defaults::stake(planrules::kind::two)),
                            QString::number(replay::defaults::prize), u"11"_s, QString()};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(control<QLineEdit>(boxes[i])->text(), texts[i]);
    // The shared defaults are also pinned to literal numbers. A change to them then shows up here,
    // not only as the window and the command line changing together.
    QCOMPARE(texts.mid(0, 4), (QStringList{u"0"_s, u"20"_s, u"500"_s, u"1040"_s}));
    QCOMPARE(control<QLabel>("lblmaxdays")->text(), u"最多可投注期数：11"_s);
    // As the default button, the replay button is the one that Enter presses.
    QVERIFY(control<QPushButton>("btnreplay")->isDefault());
    QVERIFY(!control<QPushButton>("btnsavecsv")->isEnabled());
    QVERIFY(!control<QPushButton>("btnsavechart")->isEnabled());
    // Nothing to replay yet.
    control<QPushButton>("btnreplay")->click();
    // With no history opened, the click is answered with exactly one message and nothing is
    // replayed.
    QCOMPARE(takemessagetexts(), QStringList{u"请先打开或粘贴开奖历史"_s});
}

void TestReplayWindow::stakeandperiodsfollowuntiledited()
{
    auto *stake = control<QLineEdit>("edtinofsin");
    auto *days = control<QLineEdit>("edtdays");
    auto *longest = control<QLabel>("lblmaxdays");
    // Switching to the three-code kind moves the stake box to 250 and the periods box to 29, and
    // the longest-period label follows to 29.
    control<Tradiogroup>("opttype")->setitemindex(1);
    QCOMPARE(stake->text(), u"250"_s);
    QCOMPARE(days->text(), u"29"_s);
    QCOMPARE(longest->text(), u"最多可投注期数：29"_s);

    // A prize the stake cannot reach leaves no table at all.
    control<QLineEdit>("edtoutofsin")->setText(u"200"_s);
    // A prize of 200 leaves no period that can be played, so the label shows 0. A prize that does
    // not parse shows a dash instead of a count.
    QCOMPARE(longest->text(), u"最多可投注期数：0"_s);
    control<QLineEdit>("edtoutofsin")->setText(u"x"_s);
    QCOMPARE(longest->text(), u"最多可投注期数：—"_s);
    // The periods box kept the 0 it last followed. It does not blank when the count becomes a
    // dash.
    QCOMPARE(days->text(), u"0"_s); // it followed as long as there was a count
    // The prize is put back to its default so that the rest of the case runs against the usual
    // prize.
    control<QLineEdit>("edtoutofsin")->setText(u"1040"_s);

    // Typed by the user, they stay.
    stake->selectAll();
    // The new values are typed as keystrokes rather than set with setText. QLineEdit emits
    // textEdited only for such user edits, and these typed values are expected to survive the
    // change of kind.
    QTest::keyClicks(stake, u"300"_s);
    days->selectAll();
    QTest::keyClicks(days, u"7"_s);
    control<Tradiogroup>("opttype")->setitemindex(0);
    QCOMPARE(stake->text(), u"300"_s);
    QCOMPARE(days->text(), u"7"_s);
    // Still worked out for the inputs.
    QCOMPARE(longest->text(), u"最多可投注期数："_s + QString::number(plancalc::longestfeasible({0, 20, 300, 1040, 0}, 80)));
    QVERIFY(longest->text() != u"最多可投注期数：11"_s);
}

void TestReplayWindow::refusesnamingthebox_data()
{
    // Each row lists six texts, in the order the names are set at 218, followed by the one message
    // text expected.
    QTest::addColumn<QStringList>("boxes"); // loss, profit, stake, prize, periods, bankroll
    QTest::addColumn<QString>("shown");
    QTest::newRow("no multiple reaches the profit")
        << QStringList{u"0"_s, u"20"_s, u"500"_s, u"1040"_s, u"12"_s, QString()}
        << u"按这些设置所需倍数太大，最多可投注11期。"_s;
    // The profit text has a letter O in place of a zero. It looks numeric but does not parse as an
    // integer.
    QTest::newRow("not an integer") << QStringList{u"0"_s, u"2O"_s, u"500"_s, u"1040"_s, u"11"_s, QString()}
                                    << u"预期利润必须是整数"_s;
    QTest::newRow("zero investment") << QStringList{u"0"_s, u"20"_s, u"0"_s, u"1040"_s, u"11"_s, QString()}
                                     << u"单倍投入必须是大于0的整数"_s;
    // Both 0 and -1 periods give the same range message, which names the upper bound of 11 from
    // the default settings.
    QTest::newRow("zero periods") << QStringList{u"0"_s, u"20"_s, u"500"_s, u"1040"_s, u"0"_s, QString()}
                                  << u"投注期数必须是1到11之间的整数"_s;
    QTest::newRow("a negative count") << QStringList{u"0"_s, u"20"_s, u"500"_s, u"1040"_s, u"-1"_s, QString()}
                                      << u"投注期数必须是1到11之间的整数"_s;
    QTest::newRow("a bad bankroll") << QStringList{u"0"_s, u"20"_s, u"500"_s, u"1040"_s, u"11"_s, u"-5"_s}
                                    << u"本金必须是大于0的整数"_s;
    // Both numbers fit in a signed 64-bit integer, whose limit is about 9.22e18. The row therefore
    // expects the message that not even one period can be played, not a parse error.
    QTest::newRow("overflow") << QStringList{u"0"_s, u"20"_s, u"4000000000000000000"_s, u"5000000000000000000"_s,
                                             u"1"_s, QString()}
                              << u"按这些设置所需倍数太大，一期也无法投注。"_s;
}

void TestReplayWindow::refusesnamingthebox()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, shown);
    acceptpreview();
    // A valid history is opened first, so any refusal comes from the boxes and not from the
    // missing history.
    m_window->openhistory(sample);
    const char *names[] = {"edtprekui", "edtlirun", "edtinofsin", "edtoutofsin", "edtdays", "edtbankroll"};
    for (int i = 0; i < 6; ++i)
        control<QLineEdit>(names[i])->setText(boxes[i]);
    control<QPushButton>("btnreplay")->click();
    const QList<messages::shown> boxesshown = takeshown();
    QCOMPARE(boxesshown.size(), 1); // one box says it all
    QCOMPARE(boxesshown[0].text, shown);
    // Refusals use no icon and the window's own caption, unlike the critical boxes shown for file
    // errors.
    QCOMPARE(boxesshown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxesshown[0].caption, u"Qorvel3D时时彩自动选号器"_s);
    QVERIFY(!control<QPushButton>("btnsavecsv")->isEnabled()); // nothing was replayed
}

void TestReplayWindow::listsbadlinesandreplaysnothing()
{
    const QString path = write(u"坏.txt"_s, "2026001 385\n2026002 38\n# fine\n2026003 3 8\n2026004 472\n");
    acceptpreview();
    m_window->openhistory(path);
    QCOMPARE(takemessagetexts(), QStringList{u"开奖历史中有2行有误，改正之后才能回测。各行的原因见汇总。"_s});
    // The progress bar is gone before the box shows.
    QVERIFY(m_window->findChildren<QProgressDialog *>().isEmpty());
    QVERIFY2(summary().contains(u"第2行：没有开奖号码：2026002 38"_s), qPrintable(summary()));
    QVERIFY(summary().contains(u"第4行：没有开奖号码：2026003 3 8"_s));
    // A replay on the bad history is refused with the shorter message. The table stays at zero
    // rows.
    control<QPushButton>("btnreplay")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"开奖历史中有2行有误，改正之后才能回测。"_s});
    QCOMPARE(control<QTableView>("grdplans")->model()->rowCount(), 0);
}

void TestReplayWindow::replaysthesample_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    // One row for each pair of kind and mode, 2 by 2, so four rows in all. Each row is named with
    // the window's own kind and mode names.
    for (int type = 0; type < 2; ++type)
        for (int mode = 0; mode < 2; ++mode)
            QTest::newRow(qPrintable(replay::kindname(planrules::kind(type)) + u' '
                                     + replay::modename(planrules::mode(mode))))
                << type << mode;
}

void TestReplayWindow::replaysthesample()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    control<Tradiogroup>("opttype")->setitemindex(type);
    control<Tradiogroup>("optmode")->setitemindex(mode);
    VERIFYSTEP(opensampleandreplay());
    QCOMPARE(takemessagetexts(), QStringList());
    // The run's outcome first when it lost, then the risk.
    const QStringList first = summary().split(u'\n').mid(0, 2);
    QVERIFY2(first.contains(u"■ 开奖号码是随机的：每投入100元平均收回52元"_s), qPrintable(summary()));
    QVERIFY(summary().contains(u"\n【开奖历史】3000期；按期号或日期的先后回测\n"_s));
    QVERIFY(summary().contains(u"【概率】"_s));
    QVERIFY(summary().contains(u"【模拟】按随机开奖模拟10000段"_s));
    QVERIFY(control<QLineEdit>("edtsource")->text().endsWith(u"（3000期开奖）"_s));

    // The command line says the same with the same settings.
    QProcess program;
    // The command-line program gets the same file, with type 0 given as 2 and mode 0 given as
    // oddeven. Its standard output must equal the summary followed by one newline.
    program.start(QStringLiteral(QORVEL3D_REPLAY), {u"--text"_s, sample, u"--type"_s, type == 0 ? u"2"_s : u"3"_s,
                                                    u"--mode"_s, mode == 0 ? u"oddeven"_s : u"bigsmall"_s});
    // The wait is capped at 60 seconds. A program still running after that fails the case instead
    // of hanging it.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), summary() + u'\n');

    const QAbstractItemModel *plans = control<QTableView>("grdplans")->model();
    QVERIFY(plans->rowCount() > 100);
    QCOMPARE(plans->columnCount(), 7);
    QCOMPARE(plans->headerData(3, Qt::Horizontal).toString(), u"结果"_s);
    // Plans are numbered from 1, and the first plan starts on a draw whose text begins with 2019.
    QCOMPARE(plans->index(0, 0).data().toString(), u"1"_s);
    QVERIFY(plans->index(0, 1).data().toString().startsWith(u"2019"_s));
    const QChart *lengths = control<QChartView>("chtlengths")->chart();
    QCOMPARE(lengths->series().size(), 2);
    // The line and the busts marked on it.
    QCOMPARE(control<QChartView>("chtresult")->chart()->series().size(), 2);
    // The histogram and this history's result.
    QCOMPARE(control<QChartView>("chtsimulation")->chart()->series().size(), 2);
    QVERIFY(control<QPushButton>("btnsavecsv")->isEnabled());
}

void TestReplayWindow::settingschangesclearresults()
{
    VERIFYSTEP(opensampleandreplay());
    QVERIFY(control<QPushButton>("btnsavecsv")->isEnabled());
    // Each setting, changed after a replay, takes the results away.
    const std::function<void()> changes[] = {
        [&] { control<Tradiogroup>("opttype")->setitemindex(1); },
        [&] { control<Tradiogroup>("optmode")->setitemindex(1); },
        [&] { control<Tradiogroup>("optpositions")->setitemindex(0); },
        [&] { control<QLineEdit>("edtlirun")->setText(u"30"_s); },
        [&] { control<QLineEdit>("edtdays")->setText(u"5"_s); },
        [&] { control<QLineEdit>("edtbankroll")->setText(u"1000"_s); },
        [&] { control<QLineEdit>("edtsimulations")->setText(u"200"_s); },
    };
    // Each pass replays first and then applies one change, so every change is tested against fresh
    // results. The changes accumulate: for example, the kind stays at three codes for all the
    // later passes.
    for (const auto &change : changes) {
        control<QPushButton>("btnreplay")->click();
        QCOMPARE(takemessagetexts(), QStringList());
        QVERIFY(control<QTableView>("grdplans")->model()->rowCount() > 0);
        change();
        QCOMPARE(summary(), u"设置或开奖历史已改变，请按“开始回测”重新计算。"_s);
        // A note is plain, whatever the summary's first line was.
        for (QTextBlock block = control<QPlainTextEdit>("memsummary")->document()->begin(); block.isValid();
             block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                QCOMPARE(fragment.fragment().charFormat().fontWeight(), int(QFont::Normal));
        QCOMPARE(control<QTableView>("grdplans")->model()->rowCount(), 0);
        QVERIFY(!control<QPushButton>("btnsavecsv")->isEnabled());
        QVERIFY(!control<QPushButton>("btnsavechart")->isEnabled());
    }
    // The count typed is the count run, whatever the history's length.
    control<QPushButton>("btnreplay")->click();
    QVERIFY2(summary().contains(u"【模拟】按随机开奖模拟200段"_s), qPrintable(summary()));
}

void TestReplayWindow::thebankrollstopsthereplay()
{
    // A bankroll of 20000 is set before the replay so that the sample runs it out. The last table
    // row then shows the run-out result in column 3.
    control<QLineEdit>("edtbankroll")->setText(u"20000"_s);
    VERIFYSTEP(opensampleandreplay());
    QCOMPARE(takemessagetexts(), QStringList());
    QVERIFY2(summary().contains(u"■ 本金用完：第"_s), qPrintable(summary()));
    QVERIFY(summary().contains(u"本金用完的比例"_s));
    const QAbstractItemModel *plans = control<QTableView>("grdplans")->model();
    QCOMPARE(plans->index(plans->rowCount() - 1, 3).data().toString(), u"本金用完"_s);
    // The running result shows the bankroll's line and where it ran out.
    QCOMPARE(control<QChartView>("chtresult")->chart()->series().size(), 4);
}

void TestReplayWindow::sortsandfiltersthetable()
{
    // With only 4 periods per plan, busts are common, so the filter at 356 keeps some rows but not
    // all.
    control<QLineEdit>("edtdays")->setText(u"4"_s); // short plans: many busts
    VERIFYSTEP(opensampleandreplay());
    auto *table = control<QTableView>("grdplans");
    const QAbstractItemModel *plans = table->model();
    const int all = plans->rowCount();
    // Sorting column 6 ascending puts the largest loss first. Its text starts with a minus sign
    // and ends with the currency character.
    table->sortByColumn(6, Qt::AscendingOrder); // 盈亏, the worst first
    const QString worst = plans->index(0, 6).data().toString();
    QVERIFY2(worst.startsWith(u'-') && worst.endsWith(u"元"_s), qPrintable(worst));
    QCOMPARE(plans->index(0, 3).data().toString(), u"爆仓（4期未中）"_s);
    QVERIFY(plans->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    table->sortByColumn(0, Qt::DescendingOrder);
    // After sorting plan numbers descending, the first row's number equals the row count. This
    // shows the numbers run from 1 up to the total with none missing.
    QCOMPARE(plans->index(0, 0).data().toString(), QString::number(all));
    control<QCheckBox>("chkbusts")->click();
    // The filter keeps only rows whose result starts with the bust text. Clicking the box again at
    // 360 restores all rows.
    QVERIFY(plans->rowCount() > 0 && plans->rowCount() < all);
    for (int row = 0; row < plans->rowCount(); ++row)
        QVERIFY(plans->index(row, 3).data().toString().startsWith(u"爆仓"_s));
    control<QCheckBox>("chkbusts")->click();
    QCOMPARE(plans->rowCount(), all);
    // Columns as wide as their content, the last one too.
    QVERIFY(table->columnWidth(6) < 200);
}

void TestReplayWindow::keyboardandscreenreaders()
{
    // The announcements seam is scoped for this case only. The replay must make exactly one
    // request, for the new table.
    Tseamscope announced(announcements::seam());
    VERIFYSTEP(opensampleandreplay());
    QCOMPARE(announcements::seam().takerequests().size(), 1); // the new table of plans
    // Every control that takes the focus has a name, on every page.
    auto *page = control<QTabWidget>("page");
    // Every tab page is brought to the front in turn, because controls on hidden pages would not
    // show up as unnamed.
    for (int i = 0; i < page->count(); ++i) {
        page->setCurrentIndex(i);
        QCOMPARE(accessibility::unnamedcontrols(m_window.get()).join(u','), QString());
    }
    // Tab goes round every control and comes back, the table included.
    page->setCurrentWidget(control<QWidget>("tabplans"));
    // The window has to be active before the Tab ring can be walked, since focus moves only in the
    // active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QStringList ring = accessibility::tabring(control<QWidget>("btnopen"));
    QCOMPARE(ring.first(), u"btnopen"_s);
    // A ring that starts and ends on btnopen has come back round, so Tab keeps cycling within the
    // window.
    QCOMPARE(ring.last(), u"btnopen"_s);
    for (const char *name : {"edtprekui", "edtbankroll", "btnreplay", "page", "chkbusts", "grdplans", "btnclose"})
        QVERIFY2(ring.contains(QLatin1StringView(name)), qPrintable(ring.join(u' ')));
    // The table must appear once in the ring. With tab key navigation off (checked at 388), Tab
    // leaves the table instead of stepping through its cells.
    QCOMPARE(ring.count(u"grdplans"_s), 1); // Tab leaves the table at once
    auto *table = control<QTableView>("grdplans");
    QVERIFY(!table->tabKeyNavigation()); // Tab leaves the table
    auto *summarybox = control<QPlainTextEdit>("memsummary");
    QVERIFY(summarybox->isReadOnly());
    QVERIFY(summarybox->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    for (const char *name : {"chtlengths", "chtresult", "chtsimulation"}) {
        const QChartView *chart = control<QChartView>(name);
        QCOMPARE(chart->accessibleName(), chart->chart()->title());
        QVERIFY2(!chart->accessibleDescription().isEmpty(), name);
        // The charts take no focus, so they are not stops in the Tab ring. Screen readers reach
        // them through the name and description checked above.
        QCOMPARE(chart->focusPolicy(), Qt::NoFocus);
    }
    // The lengths chart is described in the words the summary uses.
    const QString lengths = control<QChartView>("chtlengths")->accessibleDescription();
    // The description of the lengths chart begins with the wording the summary uses for plan
    // lengths.
    QVERIFY2(lengths.startsWith(u"计划长度：1期"_s), qPrintable(lengths));
    for (const char *name : {"opttype", "optmode", "optpositions", "memsummary", "grdplans"})
        QVERIFY2(!control<QWidget>(name)->accessibleName().isEmpty(), name);
    for (const char *name : {"edtsource", "edtprekui", "edtlirun", "edtinofsin", "edtoutofsin", "edtdays", "edtbankroll",
                             "edtsimulations"}) {
        // The name is read through the accessible interface rather than accessibleName(). A name
        // given another way, such as by a buddy label, counts too.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        QVERIFY2(box && !box->text(QAccessible::Name).isEmpty(), name);
    }
}

void TestReplayWindow::exportsthetable()
{
    VERIFYSTEP(opensampleandreplay());
    const int rows = control<QTableView>("grdplans")->model()->rowCount();
    const QString path = m_folder->filePath(u"计划.csv"_s);
    // The path is queued as the save dialog's answer before the click, so no real dialog is shown.
    filedialogs::seam().queueanswer(path);
    control<QPushButton>("btnsavecsv")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
    const QList<filedialogs::shown> asked = filedialogs::seam().takerequests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].defaultsuffix, u"csv"_s);
    const QByteArray bytes = filebytes(path);
    // The file starts with fixed leading bytes and then the header row, ended by a carriage return
    // and line feed.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "编号,首期开奖,期数,结果,投入,奖金,盈亏\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Both counts must be rows plus one: one line end for the header and one for each plan. With
    // 500 plans, for example, that is 501 of each, so every line feed is part of a carriage return
    // and line feed pair.
    QCOMPARE(bytes.count("\r\n"), qsizetype(rows) + 1);
    QCOMPARE(bytes.count('\n'), qsizetype(rows) + 1);
    // The first data row starts with plan number 1 and its first draw, which begins with 2019.
    QVERIFY(bytes.contains("\r\n1,2019"));
}

void TestReplayWindow::afailedexportleavesnofile()
{
    VERIFYSTEP(opensampleandreplay());
    // A folder that does not exist; then a folder standing where the file would
    // go. The box names the file and the reason.
    const struct
    {
        QString target, reason;
    } failures[] = {{m_folder->filePath(u"没有/计划.csv"_s), u"文件夹不存在"_s}, {m_folder->path(), u"已有同名的文件夹"_s}};
    for (const auto &failure : failures) {
        filedialogs::seam().queueanswer(failure.target);
        control<QPushButton>("btnsavecsv")->click();
        const QList<messages::shown> shown = takeshown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        // The text is the fixed prefix, then the native form of the target path, a full-width
        // colon, the reason, and a final full stop.
        QCOMPARE(shown[0].text, u"无法写入"_s + QDir::toNativeSeparators(failure.target) + u"："_s + failure.reason + u'.');
    }
    // Only files are listed, so any file left by a failed save would show up here.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void TestReplayWindow::exportsthechart()
{
    VERIFYSTEP(opensampleandreplay());
    // The chart button stays disabled while the summary tab is in front. It is enabled only while
    // a chart tab is current.
    QVERIFY(!control<QPushButton>("btnsavechart")->isEnabled()); // the summary is in front
    auto *page = control<QTabWidget>("page");
    for (const char *sheet : {"tablengths", "tabresult", "tabsimulation"}) {
        page->setCurrentWidget(control<QWidget>(sheet));
        QVERIFY(control<QPushButton>("btnsavechart")->isEnabled());
        const QString path = m_folder->filePath(QString::fromLatin1(sheet) + u".png"_s);
        filedialogs::seam().queueanswer(path);
        control<QPushButton>("btnsavechart")->click();
        QCOMPARE(takemessagetexts(), QStringList{u"成功保存！"_s});
        // The saved file must start with the PNG signature bytes.
        QVERIFY(filebytes(path).startsWith("\x89PNG\r\n"));
        // The chart with its caption below it.
        const QImage image(path);
        // Each tab name is mapped to its chart view. The saved image must be taller than that
        // view, which leaves room for the caption saved below the chart.
        QVERIFY(image.height() > control<QChartView>(sheet == QByteArrayView("tablengths") ? "chtlengths"
                                                     : sheet == QByteArrayView("tabresult") ? "chtresult"
                                                                                            : "chtsimulation")
                                     ->height());
    }
    // The dialog starts in the history's folder.
    const QList<filedialogs::shown> asked = filedialogs::seam().takerequests();
    QCOMPARE(asked.size(), 3);
    // The first save dialog starts in the folder of the opened sample file.
    QCOMPARE(QDir(asked[0].folder), QFileInfo(sample).absoluteDir());
    QCOMPARE(asked[0].filters, QStringList{u"PNG图片(*.png)"_s});
}

void TestReplayWindow::opensfromthelastfolder()
{
    // History files by their usual names, or any file; the dialog starts where
    // the last one came from.
    QVERIFY(QDir(m_folder->path()).mkdir(u"导出"_s));
    // The file sits in a subfolder. The second open can then show that the dialog moved to where
    // the last file came from.
    const QString other = write(u"导出/另一个.csv"_s, "期号,开奖号码\n2026001,385\n2026002,472\n");
    filedialogs::seam().queueanswer(other);
    acceptpreview();
    control<QPushButton>("btnopen")->click();
    // The second open is answered with an empty path, like a cancel. It is used only to record the
    // folder the dialog starts in.
    filedialogs::seam().queueanswer(QString());
    control<QPushButton>("btnopen")->click();
    const QList<filedialogs::shown> asked = filedialogs::seam().takerequests();
    QCOMPARE(asked.size(), 2);
    QVERIFY(!asked[0].save && asked[0].existingonly);
    QCOMPARE(asked[0].filters, (QStringList{u"开奖历史 (*.txt *.csv *.tsv *.xlsx)"_s, u"所有文件 (*)"_s}));
    // The first open starts in the case's folder, the path the window was given in init.
    QCOMPARE(QDir(asked[0].folder), QDir(m_folder->path()));
    QCOMPARE(QDir(asked[1].folder), QFileInfo(other).absoluteDir());
    // The source box shows the native path followed by the number of draws read, here 2.
    QCOMPARE(control<QLineEdit>("edtsource")->text(), QDir::toNativeSeparators(other) + u"（2期开奖）"_s);
}

void TestReplayWindow::saysaboutafilewhatiswrong()
{
    // A file that is not there: the box names it.
    const QString missing = m_folder->filePath(u"没有.txt"_s);
    // No preview answer is queued here, because opening a file that does not exist is expected to
    // fail before any preview.
    filedialogs::seam().queueanswer(missing);
    control<QPushButton>("btnopen")->click();
    const QList<messages::shown> shown = takeshown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QVERIFY2(shown[0].text.startsWith(QDir::toNativeSeparators(missing) + u"："_s), qPrintable(shown[0].text));
    // One draw is read, and the window says at once that it is too few.
    acceptpreview();
    m_window->openhistory(write(u"一期.txt"_s, "2026001 385\n"));
    // A single draw already gives a warning in the summary on opening, before any replay is asked
    // for.
    QVERIFY2(summary().contains(u"二码至少要有2期"_s), qPrintable(summary()));
    control<QPushButton>("btnreplay")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"开奖历史只有1期，二码至少要有2期才能回测。"_s});
    // The file dialog's record of requests is emptied before the case ends.
    filedialogs::seam().takerequests();
}

void TestReplayWindow::pastesdraws()
{
    // The two draws are newest first, so the source box reports that they were reversed.
    QGuiApplication::clipboard()->setText(u"2026002 472\n2026001 385\n"_s);
    acceptpreview();
    control<QPushButton>("btnpaste")->click();
    QCOMPARE(control<QLineEdit>("edtsource")->text(), u"剪贴板（2期开奖，新开奖在前，已倒转）"_s);
    control<QPushButton>("btnreplay")->click();
    QVERIFY2(summary().contains(u"\n【开奖历史】2期；文件为新开奖在前，已按期号或日期倒转为按时间先后回测\n"_s),
             qPrintable(summary()));
    // A pasted history has no folder: exports go to the user's own.
    filedialogs::seam().queueanswer(QString());
    // The save dialog is answered with an empty path, so nothing is written. The click only
    // records the folder the dialog starts in.
    control<QPushButton>("btnsavecsv")->click();
    QCOMPARE(QDir(filedialogs::seam().takerequests().value(0).folder), QDir(ownfolder()));
    // Column 1 of the first row is expected to hold the draw 2026002 472.
    QCOMPARE(control<QTableView>("grdplans")->model()->index(0, 1).data().toString(), u"2026002 472"_s);

    // A clipboard holding only whitespace gives a message instead of a history.
    QGuiApplication::clipboard()->setText(u"  \n"_s);
    control<QPushButton>("btnpaste")->click();
    QCOMPARE(takemessagetexts(), QStringList{u"剪贴板中没有开奖号码"_s});
}

void TestReplayWindow::pastedlinebreaksareremoved()
{
    int boxes = 0;
    for (QLineEdit *box : m_window->findChildren<QLineEdit *>()) {
        // Read-only and hidden boxes are skipped, because pasting cannot change them.
        if (box->isReadOnly() || !box->isVisibleTo(m_window.get()))
            continue;
        ++boxes;
        // The pasted text ends in a carriage return and line feed. Both must be dropped, leaving
        // just 7.
        pasteinto(box, u"7\r\n"_s);
        QCOMPARE(box->text(), u"7"_s);
    }
    // At least five editable boxes must have been pasted into, so the loop cannot pass by finding
    // none.
    QVERIFY(boxes >= 5);
    // Seven in 本金 and 投注期数 is a setting like any other; no box is shown.
    QCOMPARE(takemessagetexts(), QStringList());
}

// QTEST_MAIN only defines main(). The slots defined below it are still found through the class
// declaration and the moc file included at the end.
QTEST_MAIN(TestReplayWindow)
// The preview heads each column with its role and says what it understood.
void TestReplayWindow::previewnamesthecolumns()
{
    // A download-style CSV file with a header row and quoted fields, holding two draws newest
    // first and a fourth column that is not a draw.
    const QByteArray download = u"期号,开奖日期,开奖号码,试机号\r\n\"2024347\",\"2024-12-20\",\"3 1 7\",\"940\"\r\n"
                                "\"2024346\",\"2024-12-19\",\"5 9 1\",\"123\"\r\n"_s.toUtf8();
    // The preview is built directly, with no replay window, from the bytes and a file name.
    Tfrmpreview dialog(download, u"下载.csv"_s, {});
    QCOMPARE(dialog.objectName(), u"frmpreview"_s);
    auto *grid = findcontrol<QTableWidget>(&dialog, "grdpreview");
    QStringList headers;
    for (int j = 0; j < grid->columnCount(); ++j)
        headers.append(grid->horizontalHeaderItem(j)->text());
    QCOMPARE(headers, (QStringList{u"第1列：期号"_s, u"第2列：日期"_s, u"第3列：开奖号码"_s, u"第4列：忽略"_s}));
    // Three grid rows: the header line and the two draws. Item (1, 2) is the first draw's number
    // cell.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->item(1, 2)->text(), u"3 1 7"_s);
    const QString found = dialog.found();
    for (const QString &said : {u"编码：UTF-8"_s, u"按列读取：第1列（期号）是期号"_s, u"表头：期号,开奖日期,开奖号码,试机号"_s,
                                u"顺序：文件为新开奖在前，已按期号或日期倒转"_s, u"共读出2期：最早2024346 591，最新2024347 317"_s})
        QVERIFY2(found.contains(said), qPrintable(found));
    QVERIFY(findcontrol<QPushButton>(&dialog, "btnok")->isDefault());
    const history::readoptions how = dialog.chosen();
    // An empty draw column means the column was left to be detected automatically. Positions
    // default to the back three, the same as the window's default choice.
    QCOMPARE(how.columns.draw, QString());
    QCOMPARE(how.five, history::positions::back);

    // Keyboard and screen readers, as in every window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(accessibility::unnamedcontrols(&dialog).join(u','), QString());
    // The ring is walked from the found-text box, and it must return to where it started.
    const QStringList ring = accessibility::tabring(findcontrol<QWidget>(&dialog, "memfound"));
    QCOMPARE(ring.first(), ring.last());
    for (const char *name : {"grdpreview", "cbodraw", "cbolabel", "cboorder", "cbopositions", "btnok", "btncancel"})
        QVERIFY2(ring.contains(QLatin1StringView(name)), qPrintable(ring.join(u' ')));
}

// A file the reader cannot decide on is refused in the preview until the
// player chooses; each choice shows at once, and Enter reads.
void TestReplayWindow::previewfollowsthechoice()
{
    // Every line has two three-digit fields after the number, so the reader cannot tell which one
    // is the draw.
    const QByteArray twodraws("2024001,385,940\n2024002,472,123\n2024003,391,555\n");
    Tfrmpreview dialog(twodraws, u"两列.csv"_s, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.found().contains(u"■ 无法读入：无法确定开奖号码在哪一列"_s), qPrintable(dialog.found()));
    auto *ok = findcontrol<QPushButton>(&dialog, "btnok");
    // OK stays disabled while the file cannot be read, so Enter cannot accept an unreadable file.
    QVERIFY(!ok->isEnabled());
    auto *draw = findcontrol<QComboBox>(&dialog, "cbodraw");
    QCOMPARE(draw->count(), 4); // 自动 and three columns
    draw->setFocus();
    // Three Down presses move the box from the automatic entry to the third column, one entry per
    // press.
    QTest::keyClick(draw, Qt::Key_Down);
    QTest::keyClick(draw, Qt::Key_Down);
    QTest::keyClick(draw, Qt::Key_Down);
    QCOMPARE(draw->currentText(), u"第3列"_s);
    QVERIFY2(dialog.found().contains(u"第3列是开奖号码"_s), qPrintable(dialog.found()));
    // The earliest draw is now read from the third column, so it shows 940 rather than 385.
    QVERIFY(dialog.found().contains(u"共读出3期：最早2024001 940"_s));
    QVERIFY(ok->isEnabled());
    auto *positions = findcontrol<QComboBox>(&dialog, "cbopositions");
    positions->setCurrentIndex(0);
    // Return on the dialog presses the default OK button, which accepts and closes the dialog with
    // the chosen options.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const history::readoptions how = dialog.chosen();
    QCOMPARE(how.columns.draw, u"3"_s);
    QCOMPARE(how.five, history::positions::front);
}

// The window reads the whole history as the preview said, and nothing when it
// is cancelled.
void TestReplayWindow::readsasthepreviewsays()
{
    const QString path = write(u"两列.csv"_s, "2024001,385,940\n2024002,472,123\n2024003,391,555\n");
    // An empty answer stands for a cancelled preview. The window then reads nothing and leaves the
    // source box empty.
    previewdialog::seam().queueanswer({});
    m_window->openhistory(path);
    QCOMPARE(control<QLineEdit>("edtsource")->text(), QString());
    history::readoptions how;
    how.columns.draw = u"3"_s;
    how.five = history::positions::front;
    // The second answer accepts with the third column as the draw and the front positions.
    previewdialog::seam().queueanswer({true, how});
    m_window->openhistory(path);
    const QList<previewdialog::shown> shown = previewdialog::seam().takerequests();
    QCOMPARE(shown.size(), 2);
    // Both openings showed the preview. The first one said it could not place the draw column.
    QVERIFY(shown[0].found.contains(u"无法确定开奖号码在哪一列"_s));
    QCOMPARE(control<QLineEdit>("edtsource")->text(), QDir::toNativeSeparators(path) + u"（3期开奖）"_s);
    // The position choice made in the preview is carried over to the window's own position group.
    QCOMPARE(control<Tradiogroup>("optpositions")->itemindex(), 0);
    control<QPushButton>("btnreplay")->click();
    QCOMPARE(takemessagetexts(), QStringList());
    // The summary reports the column choice that was used for the read.
    QVERIFY2(summary().contains(u"按列读取：第1列是期号，第3列是开奖号码"_s), qPrintable(summary()));
}

#include "test_replaywindow.moc"
