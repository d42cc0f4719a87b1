// qorvel3d-replay on the command line, the built program itself: its exit
// statuses, what it prints and where, and the files it writes.
#include "tests/checks.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The sample history that most runs read; every row built on `fast` reads it and nothing else.
const QString sample = QStringLiteral(QORVEL3D_SAMPLE);

// What one run of the program left behind: its exit status, its standard output as raw bytes so
// that two runs and the JSON in it compare byte for byte, and its standard error decoded as UTF-8.
struct printed
{
    // Stays -1 when the program did not start, did not end within a minute or did not exit
    // normally, so such a run never matches an expected status.
    int status = -1;
    QByteArray out;
    QString err;
};

// Starts the built program with `args`, hands it `input` on standard input and waits for it. With
// an `outfile`, standard output goes to that file and `out` comes back empty.
printed runprogram(const QStringList &args, const QByteArray &input = {}, const QString &outfile = {})
{
    QProcess program;
    if (!outfile.isEmpty())
        program.setStandardOutputFile(outfile);
    program.start(QStringLiteral(QORVEL3D_REPLAY), args);
    if (!program.waitForStarted())
        return {};
    // The input is written first and the channel closed after it; closing is what gives the
    // program end of input, so a run that reads "-" ends instead of waiting out the timeout.
    program.write(input);
    program.closeWriteChannel();
    if (!program.waitForFinished(60000))
        return {};
    // The exit code means something only after a normal exit; a crash is reported as -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1, program.readAllStandardOutput(),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

// Each slot runs the program as a separate process and checks only what it leaves outside: status,
// standard output, standard error and written files.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void exitstatuses_data();
    void exitstatuses();
    void optionforms();
    void readsstandardinput();
    void writescsvandjson();
    void afullstandardoutputfails();
    void listsbadlineswiththeirreasons();
    void choosesthecolumns();
    void saysthatawindowneedsadisplay();
    void runningoutofmemoryisamessage();

private:
    QString write(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

// Runs before each test function: a new temporary folder replaces the last one, which is removed
// with it, so no test sees another's files.
void TestCommandLine::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Writes `bytes` into the test's folder under `name` and gives the path, or an empty text when the
// file cannot be opened or is written short.
QString TestCommandLine::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Each row: the arguments, the exit status, and a text that standard error must contain. As the
// rows have it, 2 is a wrong command line and 1 a file that cannot be read or written. An empty
// text is contained in any output, so such a row checks the status alone.
void TestCommandLine::exitstatuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrhas");
    // Every row built on this reads the sample and asks for 0 simulations.
    const QStringList fast{u"--text"_s, sample, u"--simulations"_s, u"0"_s};
    QTest::newRow("the sample") << fast << 0 << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << QString();
    // "--fast" is here an option the program does not know, added to a command line that is
    // otherwise good.
    QTest::newRow("an unknown option") << (fast + QStringList{u"--fast"_s}) << 2 << u"未知的参数：--fast"_s;
    QTest::newRow("a missing value") << QStringList{u"--text"_s} << 2 << u"参数 --text 缺少取值"_s;
    // An argument that starts with "--" is not taken as the value of the option before it, so
    // --type is reported as having no value.
    QTest::newRow("an option where a value should be") << QStringList{u"--text"_s, sample, u"--type"_s, u"--mode"_s,
                                                                      u"bigsmall"_s}
                                                       << 2 << u"参数 --type 缺少取值"_s;
    QTest::newRow("no history") << QStringList{u"--type"_s, u"3"_s} << 2 << u"缺少 --text"_s;
    // `--type 2` and `--type=3` are one option given twice, whatever the two forms.
    QTest::newRow("a repeated option") << (fast + QStringList{u"--type"_s, u"2"_s, u"--type=3"_s}) << 2
                                       << u"参数 --type 给了不止一次"_s;
    QTest::newRow("a bad type") << (fast + QStringList{u"--type"_s, u"4"_s}) << 2 << u"--type 只能是 2、3"_s;
    QTest::newRow("a bad mode") << (fast + QStringList{u"--mode"_s, u"odd"_s}) << 2 << u"--mode 只能是"_s;
    QTest::newRow("bad positions") << (fast + QStringList{u"--positions=last"_s}) << 2 << u"--positions 只能是"_s;
    QTest::newRow("a zero stake") << (fast + QStringList{u"--stake"_s, u"0"_s}) << 2 << u"--stake 必须是大于0的整数"_s;
    QTest::newRow("a zero prize") << (fast + QStringList{u"--prize"_s, u"0"_s}) << 2 << u"--prize 必须是大于0的整数"_s;
    // The value holds the letter O, not a zero.
    QTest::newRow("not an integer") << (fast + QStringList{u"--stake"_s, u"5O0"_s}) << 2 << u"--stake 必须"_s;
    // With "=" and nothing after it the value is empty, which counts as missing.
    QTest::newRow("an empty value") << (fast + QStringList{u"--loss="_s}) << 2 << u"--loss 缺少取值"_s;
    // Each value is valid alone; 12 periods are refused together with the count these settings
    // allow, 11.
    QTest::newRow("too many periods") << (fast + QStringList{u"--periods"_s, u"12"_s}) << 2
                                      << u"按这些设置所需倍数太大，最多可投注11期。"_s;
    QTest::newRow("a zero bankroll") << (fast + QStringList{u"--bankroll"_s, u"0"_s}) << 2 << u"--bankroll 必须"_s;
    // Writing the table over the history it reads is refused before any work.
    QTest::newRow("csv onto the history") << (fast + QStringList{u"--csv"_s, sample}) << 2
                                          << u"--csv 不能与 --text 是同一个文件"_s;
    QTest::newRow("json onto the history") << (fast + QStringList{u"--json="_s + sample}) << 2
                                           << u"--json 不能与 --text 是同一个文件"_s;
    // An empty name after "--text=" has its own message, not the one for a missing value.
    QTest::newRow("an empty file name") << QStringList{u"--text="_s} << 2 << u"参数 --text 缺少文件名"_s;
    // The two forms again: --csv=out and "--json out" name one file.
    QTest::newRow("csv and json into one file") << (fast + QStringList{u"--csv=out"_s, u"--json"_s, u"out"_s}) << 2
                                                << u"--csv 和 --json 不能是同一个文件"_s;
    // A folder that does not exist: the command line itself is right, so the status is 1.
    QTest::newRow("a missing file") << QStringList{u"--text"_s, u"/没有/文件.txt"_s} << 1 << u"无效的文件名"_s;
    QTest::newRow("a folder") << QStringList{u"--text"_s, QDir::tempPath()} << 1 << u"不是普通文件"_s;
#ifdef Q_OS_UNIX
    // A device is refused by its kind instead of being read.
    QTest::newRow("a device") << QStringList{u"--text"_s, u"/dev/zero"_s} << 1 << u"不是普通文件"_s;
#endif
    QTest::newRow("a bad order") << (fast + QStringList{u"--order"_s, u"sideways"_s}) << 2 << u"--order 只能是"_s;
    QTest::newRow("an empty draw column") << (fast + QStringList{u"--draw-column="_s}) << 2
                                          << u"参数 --draw-column 缺少取值"_s;
    // The expected path is built as the program shows it: absolute, with the platform's
    // separators.
    QTest::newRow("an unwritable csv") << (fast + QStringList{u"--csv"_s, u"/没有/表.csv"_s}) << 1
                                       << u"无法写入"_s + QDir::toNativeSeparators(QFileInfo(u"/没有/表.csv"_s).absoluteFilePath())
                                              + u"：文件夹不存在"_s;
}

void TestCommandLine::exitstatuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stderrhas);
    const printed cli = runprogram(args);
    QCOMPARE(cli.status, status);
    QVERIFY2(cli.err.contains(stderrhas), qPrintable(cli.err));
    // A good run prints its report and no error; a refused command line prints nothing to standard
    // output.
    if (status == 0)
        QVERIFY(!cli.out.isEmpty() && cli.err.isEmpty());
    else if (status == 2)
        QVERIFY(cli.out.isEmpty()); // checked before any work
}

void TestCommandLine::optionforms()
{
    // `--opt value` and `--opt=value` are one option.
    const printed spaced = runprogram({u"--text"_s, sample, u"--type"_s, u"3"_s, u"--simulations"_s, u"0"_s});
    // The same options, each joined to its value by "=".
    const printed joined = runprogram({u"--text="_s + sample, u"--type=3"_s, u"--simulations=0"_s});
    QCOMPARE(spaced.status, 0);
    QCOMPARE(joined.status, 0);
    // Both forms must print the very same bytes.
    QCOMPARE(joined.out, spaced.out);
    // --mode is not given, so the settings line shows the mode the program takes without it,
    // beside the three-code type.
    QVERIFY(QString::fromUtf8(spaced.out).contains(u"【设置】三码 奇偶模式"_s));
}

void TestCommandLine::readsstandardinput()
{
    // "-" for both: the history comes from standard input and the JSON goes to standard output;
    // five draws, one a line.
    const printed cli = runprogram({u"--text"_s, u"-"_s, u"--simulations"_s, u"0"_s, u"--json"_s, u"-"_s},
                                   "385\n472\n391\n258\n412\n");
    QCOMPARE(cli.status, 0);
    // Standard output holds the JSON alone.
    const QJsonObject json = QJsonDocument::fromJson(cli.out).object();
    // The figures the program works out for these five draws with its default settings.
    QCOMPARE(json[u"draws"_s].toInteger(), 5);
    QCOMPARE(json[u"plans"_s].toObject()[u"hits"_s].toInteger(), 1);
    QCOMPARE(json[u"money"_s].toObject()[u"result"_s].toInteger(), 1940);
}

void TestCommandLine::writescsvandjson()
{
    // Names with Chinese characters, so both files are written under non-ASCII paths.
    const QString csv = m_folder->filePath(u"表.csv"_s), json = m_folder->filePath(u"结果.json"_s);
    const printed cli = runprogram({u"--text"_s, sample, u"--type"_s, u"3"_s, u"--csv"_s, csv, u"--json"_s, json,
                                    u"--bankroll"_s, u"100000"_s, u"--simulations"_s, u"500"_s, u"--seed"_s, u"7"_s});
    QCOMPARE(cli.status, 0);
    QVERIFY(QString::fromUtf8(cli.out).contains(u"【模拟】按随机开奖模拟500段"_s));
    // The table starts with a UTF-8 byte-order mark and its title row, ended by CR LF.
    QVERIFY(filebytes(csv).startsWith("\xEF\xBB\xBF" "编号,首期开奖,期数,结果,投入,奖金,盈亏\r\n"));
    const QJsonObject result = QJsonDocument::fromJson(filebytes(json)).object();
    QCOMPARE(result[u"type"_s].toInteger(), 3);
    QCOMPARE(result[u"settings"_s].toObject()[u"bankroll"_s].toInteger(), 100000);
    const QJsonObject simulation = result[u"simulation"_s].toObject();
    QCOMPARE(simulation[u"runs"_s].toInteger(), 500);
    QCOMPARE(simulation[u"seed"_s].toInteger(), 7);
    const double ruin = simulation[u"ruin"_s].toDouble();
    // The ruin rate lies within the bounds given beside it.
    QVERIFY(simulation[u"ruin_low"_s].toDouble() <= ruin && ruin <= simulation[u"ruin_high"_s].toDouble());
    // The same seed gives the same figures.
    const printed again = runprogram({u"--text"_s, sample, u"--type"_s, u"3"_s, u"--bankroll"_s, u"100000"_s,
                                      u"--simulations"_s, u"500"_s, u"--seed"_s, u"7"_s});
    // The second run writes no files, so equal output also shows that writing them changes nothing
    // printed.
    QCOMPARE(again.out, cli.out);
}

void TestCommandLine::afullstandardoutputfails()
{
#ifndef Q_OS_LINUX
    QSKIP("a full disk is the device /dev/full, which only Linux has");
#endif
    // Every write to /dev/full fails; the program must notice that its report was not written,
    // exit with 1 and say so.
    const printed cli = runprogram({u"--text"_s, sample, u"--simulations"_s, u"0"_s}, {}, u"/dev/full"_s);
    QCOMPARE(cli.status, 1);
    QVERIFY2(cli.err.contains(u"标准输出"_s), qPrintable(cli.err));
}

void TestCommandLine::listsbadlineswiththeirreasons()
{
    // The third line holds no draw.
    const QString bad = write(u"坏.txt"_s, "385\n472\nabc\n391\n");
    const printed cli = runprogram({u"--text"_s, bad});
    QCOMPARE(cli.status, 2);
    // The message gives the line number, the reason and the line's text.
    QVERIFY2(cli.err.contains(u"第3行：没有开奖号码：abc"_s), qPrintable(cli.err));
    QVERIFY(cli.out.isEmpty());
    // One draw is not a history.
    const printed one = runprogram({u"--text"_s, write(u"一期.txt"_s, "385\n")});
    QCOMPARE(one.status, 2);
    QVERIFY2(one.err.contains(u"至少要有2期"_s), qPrintable(one.err));
}

void TestCommandLine::runningoutofmemoryisamessage()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs more address space than the limit leaves, and ends the program on a failed allocation");
#elif defined(Q_OS_LINUX)
    // A history larger than the memory the program may take: a sparse file.
    const QString big = m_folder->filePath(u"big.txt"_s);
    // 2 GiB, 2 << 30 bytes, more than the 768 MB the child may take below.
    QVERIFY(makesparsefile(big, qint64(2) << 30));
    QProcess process;
    // Set before start: the limit is applied in the child between fork and exec, so the test
    // process keeps its own.
    limitaddressspace(process, 768);
    process.start(QStringLiteral(QORVEL3D_REPLAY), {u"--text"_s, big});
    QVERIFY(process.waitForFinished(60000));
    // A normal exit with 1, not a crash or a kill by a signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The message is led by the program's name and ends with the out-of-memory text and a newline.
    QVERIFY2(err.startsWith(u"qorvel3d-replay: "_s) && err.endsWith(u"内存不足\n"_s), qPrintable(err));
#else
    QSKIP("address-space limits");
#endif
}

// Defines main without a GUI application; the two slots defined below it belong to the class all
// the same.
QTEST_GUILESS_MAIN(TestCommandLine)
// A file with two columns of draws is refused until the player says which.
void TestCommandLine::choosesthecolumns()
{
    // Columns 2 and 3 both hold three digits in every line, so neither is the draw column by its
    // look.
    const QString path = write(u"两列.csv"_s, "2024001,385,940\n2024002,472,123\n2024003,391,555\n2024004,258,412\n");
    const QStringList fast{u"--text"_s, path, u"--simulations"_s, u"0"_s};
    const printed refused = runprogram(fast);
    QCOMPARE(refused.status, 2);
    // The refusal names both columns with their first three values.
    QVERIFY2(refused.err.contains(u"第2列（385、472、391、…）和第3列（940、123、555、…）都像开奖号码"_s), qPrintable(refused.err));
    QVERIFY2(refused.err.contains(u"--draw-column"_s), qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());

    // Choosing column 3 reads the same file; the label column is then found to be column 1.
    const printed chosen = runprogram(fast + QStringList{u"--draw-column=3"_s, u"--json"_s, u"-"_s});
    QCOMPARE(chosen.status, 0);
    const QJsonObject json = QJsonDocument::fromJson(chosen.out).object();
    QCOMPARE(json[u"draws"_s].toInteger(), 4);
    // The JSON reports the draw column as a list holding 3.
    QCOMPARE(json[u"columns"_s][u"draw"_s].toArray(), QJsonArray{3});
    QCOMPARE(json[u"columns"_s][u"label"_s].toInteger(), 1);

    // Given with its length because the bytes hold NULs: a file that starts like a workbook but is
    // no readable one.
    const printed workbook = runprogram({u"--text"_s, write(u"表.xlsx"_s, QByteArray("PK\x03\x04\x14\0\x06\0", 8))});
    QCOMPARE(workbook.status, 2);
    // One line of error, no more.
    QCOMPARE(workbook.err.count(u'\n'), 1);
    QVERIFY2(workbook.err.endsWith(u"表.xlsx：这是损坏的压缩文件，不是可以读的工作簿\n"_s), qPrintable(workbook.err));
}

// Without a display the window cannot open: a message and exit 2, never an abort.
void TestCommandLine::saysthatawindowneedsadisplay()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QSKIP("a display is always there");
#else
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variable and no forced platform, no display can be found.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    program.setProcessEnvironment(environment);
    // No arguments: the program would open its window.
    program.start(QStringLiteral(QORVEL3D_REPLAY), {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Exit 2, the status of a wrong command line, with a message pointing to --text and to the
    // missing display.
    QCOMPARE(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.contains(u"--text"_s) && err.contains(u"显示器"_s), qPrintable(err));
#endif
}

#include "test_commandline.moc"
