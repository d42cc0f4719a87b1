// The ledger: an entry confirmed (the draw played, on disk, the next bet in
// words), the same without the disk, and a ledger of 100,000 entries opened.
#include "track/store.h"
#include "track/summary.h"
#include "track/u_track.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>


using namespace Qt::Literals::StringLiterals;

namespace {

track::setup defaults()
{
    return std::get<track::setup>(track::setupof({}));
}

track::entry drawentry(int number)
{
    track::entry e;
    e.kind = track::entrykind::draw;
    e.draw = QString::number(number).rightJustified(3, u'0');
    return e;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The peak resident memory since the last resetpeak(), in KB (Linux only).
qint64 peakrsskb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void resetpeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Entries written straight into a ledger's file.
void writeledger(const QString &path, int entries)
{
    { track::Tledger made = track::Tledger::create(path, defaults()); }
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries (at, kind, draw, label) VALUES ('2026-12-13T00:00:00Z', 'draw', ?, ?)",
                       -1, &insert, nullptr);
    QRandomGenerator random(2);
    for (int k = 0; k < entries; ++k) {
        const QByteArray draw = QByteArray::number(random.bounded(1000)).rightJustified(3, '0');
        const QByteArray label = QByteArray::number(2024000001LL + k);
        sqlite3_bind_text(insert, 1, draw.constData(), int(draw.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, label.constData(), int(label.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

class BenchTrack : public QObject
{
    Q_OBJECT

private slots:
    void entryconfirmed();
    void openlarge();
    void window_data();
    void window();
};

// Median of 500 entries, each timed from the draw to the next bet's line.
void BenchTrack::entryconfirmed()
{
    QTemporaryDir dir;
    track::Tledger ledger = track::Tledger::create(dir.filePath(u"a.q3db"_s), defaults());
    std::deque<track::entry> entries{ledger.entries().front()};
    track::Tbook book(entries.front());
    QRandomGenerator random(1);
    std::vector<double> ondisk, inmemory;
    QElapsedTimer clock;
    for (int k = 0; k < 500; ++k) {
        const int number = int(random.bounded(1000));
        clock.start();
        ledger.add(drawentry(number));
        const QString line = track::drawline(ledger.book(), ledger.book().lines().back());
        ondisk.push_back(double(clock.nsecsElapsed()) / 1e6);

        clock.start();
        entries.push_back(drawentry(number));
        book.apply(entries.back());
        const QString same = track::drawline(book, book.lines().back());
        inmemory.push_back(double(clock.nsecsElapsed()) / 1e6);
        QCOMPARE(same, line);
    }
    qInfo("entry confirmed, synced to disk: median %.3f ms; the same without the disk: median %.3f ms",
          median(ondisk), median(inmemory));
}

// 100,000 entries written straight into a ledger's file, then opened as the
// program opens it, with its status and CSV worked out.
void BenchTrack::openlarge()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.q3db"_s);
    writeledger(path, 100000);
    resetpeak();
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        const track::Tledger ledger = track::Tledger::open(path);
        const QStringList status = track::statuslines(ledger.book());
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        QCOMPARE(ledger.book().draws(), 100000);
        QVERIFY(!status.isEmpty());
    }
    qInfo("ledger of 100,000 entries opened: median %.1f ms; peak RSS %lld MB", median(times), peakrsskb() / 1024);
}

// The window opening a ledger, its table and chart shown, then a draw typed and
// entered in it, each once the comparison with random draws of the one before
// is done, as it is between a player's draws.
void BenchTrack::window_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("1,000 entries") << 1000;
    QTest::newRow("100,000 entries") << 100000;
}

void BenchTrack::window()
{
    QFETCH(int, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.q3db"_s);
    writeledger(path, entries);
    resetpeak();
    std::vector<double> opens, handled, added;
    qint64 firstpeak = 0;
    for (int run = 0; run < 5; ++run) {
        Tfrmtrack window(dir.path());
        window.show();
        QElapsedTimer clock;
        clock.start();
        window.openledger(path);
        QCoreApplication::processEvents();
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (run == 0)
            firstpeak = peakrsskb(); // as a player opens it: once, in a program just started
        auto *draw = window.findChild<QLineEdit *>(u"edtdraw"_s);
        auto *enter = window.findChild<QPushButton *>(u"btnenter"_s);
        auto *band = window.findChild<QLabel *>(u"lblband"_s);
        for (int k = 0; k < 5; ++k) {
            // As a player enters draws: the comparison of the last one done.
            QTRY_VERIFY_WITH_TIMEOUT(!band->text().contains(u"正在"_s), 60000);
            draw->setText(QString::number(100 + k * 37));
            clock.start();
            enter->click();
            handled.push_back(double(clock.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            added.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    qInfo("window, ledger of %d entries: opened and shown, median %.1f ms; an entry in it, median %.1f ms until every"
          " control is set (on disk, the next bet in the panel), %.1f ms until the window is painted again; peak RSS"
          " %lld MB at the first opening, %lld MB after all",
          entries, median(opens), median(handled), median(added), firstpeak / 1024, peakrsskb() / 1024);
}

QTEST_MAIN(BenchTrack)
#include "bench_track.moc"
