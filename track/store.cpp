/*
 * Keeps a ledger as an SQLite file. create() writes the schema, the file's id and version and the
 * first, settings, entry in one transaction; open() checks the file's id, version and integrity
 * before loading it. load() reads the settings rows and their planner tables, then every entry in
 * id order, and rebuild() replays the entries after the first into a fresh Tbook. add() and undo()
 * write to disk inside a transaction first and only then change m_entries and the book, so a
 * failed write leaves the ledger in memory as it was. Entries are never deleted: undo stamps a
 * time in their undone column.
 */
#include "track/store.h"

#include "replay/report.h"
#include "track/sqlite.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace track {
namespace {

// "Q3LG" in the file's header says it is one of ours.
constexpr qint64 applicationid = 0x51334C47;

// entries is the log of everything recorded; settings has one row per settings entry, keyed by
// that entry's id; plantable has one row per period of that entry's planner table, and load()
// expects its periods to run 1, 2, 3 and so on.
const char *const schema = R"(
CREATE TABLE entries(
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    kind TEXT NOT NULL CHECK(kind IN ('settings', 'draw', 'deposit', 'withdrawal')),
    draw TEXT,
    label TEXT,
    placed INTEGER NOT NULL DEFAULT 1,
    amount INTEGER NOT NULL DEFAULT 0,
    note TEXT,
    undone TEXT);
CREATE TABLE settings(
    entry INTEGER PRIMARY KEY REFERENCES entries(id),
    type INTEGER NOT NULL,
    mode TEXT NOT NULL,
    positions TEXT NOT NULL,
    loss INTEGER NOT NULL,
    profit INTEGER NOT NULL,
    stake INTEGER NOT NULL,
    prize INTEGER NOT NULL,
    periods INTEGER NOT NULL,
    longest INTEGER NOT NULL,
    bankroll INTEGER,
    stop_loss INTEGER,
    take_profit INTEGER);
CREATE TABLE plantable(
    entry INTEGER NOT NULL REFERENCES settings(entry),
    period INTEGER NOT NULL,
    multiple INTEGER NOT NULL,
    stake INTEGER NOT NULL,
    total INTEGER NOT NULL,
    prize INTEGER NOT NULL,
    net INTEGER NOT NULL,
    rate INTEGER NOT NULL,
    PRIMARY KEY(entry, period)) WITHOUT ROWID;
)";

// The order must match entrykind's values, because writeentry picks the word by int(e.kind) and
// load() turns the index of the word it finds back into an entrykind; the words are the same as
// the schema's CHECK list.
const QStringList &kindwords()
{
    static const QStringList words{u"settings"_s, u"draw"_s, u"deposit"_s, u"withdrawal"_s};
    return words;
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Every connection syncs each commit to the disk and keeps its lock.
void configure(sql::Tdatabase &db)
{
    // A small page cache: a ledger is read through once when it opens, then
    // only appended to.
    db.exec("PRAGMA busy_timeout = 200; PRAGMA locking_mode = EXCLUSIVE; PRAGMA synchronous = FULL;"
            " PRAGMA foreign_keys = ON; PRAGMA cache_size = -512");
}

// The INSERT names no columns, so the bindings follow the settings table's column order; the type
// is stored as 2 or 3 and mode and positions as their words, which load() looks up again with
// indexOf.
void writesettings(sql::Tdatabase &db, qint64 id, const setup &s)
{
    sql::Tstatement insert(db, "INSERT INTO settings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, id)
        .bind(2, s.how.type == planrules::kind::two ? 2 : 3)
        .bind(3, replay::modewords()[int(s.how.mode)])
        .bind(4, replay::positionwords()[int(s.how.positions)])
        .bind(5, s.in.prekui)
        .bind(6, s.in.lirun)
        .bind(7, s.in.inofsin)
        .bind(8, s.in.outofsin)
        .bind(9, s.in.days)
        .bind(10, s.longest)
        .bind(11, s.bankroll)
        .bind(12, s.stoploss)
        .bind(13, s.takeprofit)
        .run();
    // One prepared statement serves every row. Because run() clears the bindings, the entry id is
    // bound again for each row, and the row's values go to placeholders 2 to 8 in the column order
    // from period to rate.
    sql::Tstatement row(db, "INSERT INTO plantable VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const plancalc::planrow &r : s.table) {
        row.bind(1, id);
        for (int c = 0; c < int(r.size()); ++c)
            row.bind(c + 2, r[size_t(c)]);
        row.run();
    }
}

// The id and the undone column are left out of the INSERT; the id is read back with
// last_insert_rowid on the same connection, before anything else is inserted. The settings rows
// are written after the entry, because their foreign key refers to that id.
qint64 writeentry(sql::Tdatabase &db, const entry &e)
{
    sql::Tstatement insert(db, "INSERT INTO entries (at, kind, draw, label, placed, amount, note) VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, timetext(e.at))
        .bind(2, kindwords()[int(e.kind)])
        .bind(3, e.draw)
        .bind(4, e.label)
        .bind(5, e.placed ? 1 : 0)
        .bind(6, e.amount)
        .bind(7, e.note)
        .run();
    const qint64 id = db.integerof("SELECT last_insert_rowid()");
    if (e.kind == entrykind::settings)
        writesettings(db, id, *e.settings);
    return id;
}

} // namespace

QString aboutfile(const QString &path, const QString &message)
{
    // Only the file name, without its folder, is used: a path ending in "账本.q3db" gives "账本.q3db："
    // followed by the message.
    return QFileInfo(path).fileName() + u"："_s + message;
}

Tledger::Tledger(QString path, std::unique_ptr<sql::Tdatabase> db, bool readonly)
    : m_path(std::move(path)), m_db(std::move(db)), m_readonly(readonly)
{
}

Tledger::~Tledger() = default;
Tledger::Tledger(Tledger &&) noexcept = default;
Tledger &Tledger::operator=(Tledger &&) noexcept = default;

void Tledger::damaged(const QString &why) const
{
    throw AppError(aboutfile(m_path, u"账本已损坏（"_s + why + u"）"_s));
}

Tledger Tledger::create(const QString &path, const setup &settings)
{
    // This check is needed because access::create would otherwise open an existing file instead of
    // refusing it.
    if (QFileInfo::exists(path))
        throw AppError(aboutfile(path, u"文件已存在，不会覆盖；请换一个文件名"_s));
    try {
        auto db = std::make_unique<sql::Tdatabase>(path, sql::Tdatabase::access::create);
        configure(*db);
        entry first;
        first.kind = entrykind::settings;
        first.at = now();
        first.settings = std::make_shared<const setup>(settings);
        sql::transaction(*db, [&] {
            db->exec(schema);
            db->exec(("PRAGMA application_id = " + std::to_string(applicationid)
                      + "; PRAGMA user_version = " + std::to_string(schemaversion)).c_str());
            first.id = writeentry(*db, first);
        });
        // first now has the id that writeentry gave it, and rebuild() builds the book from it
        // alone.
        Tledger ledger(path, std::move(db), false);
        ledger.m_entries.push_back(first);
        ledger.rebuild();
        return ledger;
    } catch (const AppError &error) {
        // Nothing of a ledger that was not made is left behind.
        QFile::remove(path);
        // The error is given again, with the file's name in front of it.
        QFile::remove(path + u"-journal"_s);
        throw AppError(aboutfile(path, error.message()), error.kind());
    }
}

Tledger Tledger::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(aboutfile(path, u"文件不存在"_s), errorkind::io);
    if (!info.isFile())
        throw AppError(aboutfile(path, u"不是普通文件"_s), errorkind::io);
    try {
        // The file is opened read-write unless it is marked unwritable; if a read-write open fails
        // anyway, it is opened again read-only.
        bool readonly = !info.isWritable();
        std::unique_ptr<sql::Tdatabase> db;
        if (!readonly) {
            try {
                db = std::make_unique<sql::Tdatabase>(path, sql::Tdatabase::access::readwrite);
            } catch (const AppError &) {
                readonly = true; // a medium that cannot be written
            }
        }
        if (readonly)
            db = std::make_unique<sql::Tdatabase>(path, sql::Tdatabase::access::readonly);
        configure(*db);
        // Read before anything is written: a file that is not ours stays as it is.
        if (db->integerof("PRAGMA application_id") != applicationid)
            throw AppError(u"不是账本文件"_s);
        // A version equal to or lower than schemaversion is accepted; only a newer one is refused.
        if (const qint64 version = db->integerof("PRAGMA user_version"); version > schemaversion)
            throw AppError(u"是新版程序的账本（格式版本"_s + QString::number(version) + u"），请用新版程序打开"_s);
        // integrity_check gives the single row "ok" for a sound file; otherwise textof takes the
        // first row of its report and uses it as the message.
        if (const QString check = db->textof("PRAGMA integrity_check"); check != u"ok"_s)
            throw AppError(u"账本已损坏："_s + check);
        if (!readonly) {
            // Held until the ledger is closed: no second program reads or writes it.
            db->exec("BEGIN EXCLUSIVE; COMMIT");
        }
        Tledger ledger(path, std::move(db), readonly);
        ledger.load();
        return ledger;
    } catch (const AppError &error) {
        const QString &message = error.message();
        // Messages that already name the file, such as those from damaged(), are rethrown as they
        // are; any other message gets the name once.
        if (message.startsWith(QFileInfo(path).fileName() + u"："_s))
            throw;
        throw AppError(aboutfile(path, message), error.kind());
    }
}

void Tledger::load()
{
    // Keyed by the id of the settings entry each row belongs to, so entries and plan rows can find
    // their setup below.
    std::map<qint64, std::shared_ptr<setup>> setups;
    {
        sql::Tstatement read(*m_db, "SELECT entry, type, mode, positions, loss, profit, stake, prize, periods, longest,"
                                    " bankroll, stop_loss, take_profit FROM settings");
        while (read.step()) {
            auto s = std::make_shared<setup>();
            const qint64 type = read.integer(1);
            const qsizetype mode = replay::modewords().indexOf(read.text(2));
            const qsizetype positions = replay::positionwords().indexOf(read.text(3));
            // A type other than 2 or 3, or a mode or positions word that is not in the lists,
            // marks the file as damaged.
            if ((type != 2 && type != 3) || mode < 0 || positions < 0)
                damaged(u"设置有误"_s);
            s->how = {type == 2 ? planrules::kind::two : planrules::kind::three, planrules::mode(mode),
                      history::positions(positions)};
            // Columns 4 to 8 are read in the same order as writesettings binds them to
            // placeholders 5 to 9.
            s->in = {read.integer(4), read.integer(5), read.integer(6), read.integer(7), read.integer(8)};
            s->longest = read.integer(9);
            s->bankroll = read.optional(10);
            s->stoploss = read.optional(11);
            s->takeprofit = read.optional(12);
            setups[read.integer(0)] = s;
        }
    }
    {
        sql::Tstatement read(*m_db, "SELECT entry, period, multiple, stake, total, prize, net, rate FROM plantable"
                                    " ORDER BY entry, period");
        while (read.step()) {
            const auto found = setups.find(read.integer(0));
            if (found == setups.end())
                damaged(u"倍投表没有对应的设置"_s);
            plancalc::plantabletype &table = found->second->table;
            // The rows come sorted by entry and then period, so each table must be numbered from 1
            // with no gap. For example, with periods 1, 2 and 4, the third row finds a table of
            // size 2 and expects 3, so 4 is refused.
            if (read.integer(1) != qint64(table.size()) + 1)
                damaged(u"倍投表的期数不连续"_s);
            plancalc::planrow row;
            // The row is read from column 1, the period, onward: the same order in which
            // writesettings binds it from placeholder 2.
            for (int c = 0; c < int(row.size()); ++c)
                row[size_t(c)] = read.integer(c + 1);
            table.push_back(row);
        }
    }
    // Each table must have exactly as many rows as its setting's number of periods, and at least
    // one.
    for (const auto &[id, s] : setups)
        if (qint64(s->table.size()) != s->in.days || s->table.empty())
            damaged(u"倍投表的期数与设置不符"_s);

    sql::Tstatement read(*m_db, "SELECT id, at, kind, draw, label, placed, amount, note, undone FROM entries ORDER BY id");
    while (read.step()) {
        entry e;
        e.id = read.integer(0);
        // Times are stored as text; timeof gives nothing for text it cannot read.
        const std::optional<qint64> at = timeof(read.bytes(1));
        if (!at)
            damaged(u"第"_s + QString::number(e.id) + u"项的时间有误"_s);
        e.at = *at;
        e.kind = entrykind(kindwords().indexOf(read.text(2)));
        e.draw = read.text(3);
        e.label = read.text(4);
        e.placed = read.integer(5) != 0;
        e.amount = read.integer(6);
        e.note = read.text(7);
        e.undone = read.text(8);
        if (e.kind == entrykind::settings) {
            const auto found = setups.find(e.id);
            if (found == setups.end())
                damaged(u"第"_s + QString::number(e.id) + u"项缺少设置"_s);
            // The entry shares the setup object that was loaded above.
            e.settings = found->second;
        }
        m_entries.push_back(std::move(e));
    }
    // The first entry must be a settings entry that is still in effect, because rebuild() starts
    // the book from it.
    if (m_entries.empty() || m_entries.front().kind != entrykind::settings || !m_entries.front().ineffect())
        damaged(u"缺少账本的设置"_s);
    try {
        rebuild();
    } catch (const AppError &error) {
        // A failure while replaying the entries is reported as damage to the file.
        damaged(error.message());
    }
}

void Tledger::rebuild()
{
    // m_book is replaced only after every entry has been applied, so a throw partway leaves the
    // previous book in place.
    auto book = std::make_unique<Tbook>(m_entries.front());
    book->reserve(m_entries.size() + 1);
    for (size_t k = 1; k < m_entries.size(); ++k) {
        try {
            book->apply(m_entries[k]);
        } catch (const AppError &error) {
            throw AppError(u"第"_s + QString::number(m_entries[k].id) + u"项："_s + error.message(), error.kind());
        }
    }
    m_book = std::move(book);
}

const entry &Tledger::add(entry e)
{
    if (m_readonly)
        throw AppError(aboutfile(m_path, u"账本是只读打开的，不能记入"_s), errorkind::io);
    if (e.kind == entrykind::draw) {
        // Draws are trimmed, and `placed` is forced to false when the book proposes no bet.
        e.draw = e.draw.trimmed();
        e.label = e.label.trimmed();
        // A bet that was not proposed was not placed.
        e.placed = e.placed && m_book->proposed();
    }
    // The book checks the entry before anything is written to disk.
    if (const std::optional<QString> no = m_book->refusalof(e))
        throw AppError(*no);
    // The time and the undone mark are set here, whatever values the caller passed in.
    e.at = now();
    e.undone.clear();
    try {
        sql::transaction(*m_db, [&] { e.id = writeentry(*m_db, e); });
    } catch (const AppError &error) {
        throw AppError(aboutfile(m_path, u"没有记入："_s + error.message()), error.kind());
    }
    // The entry is added to memory and applied to the book only after its transaction has
    // committed.
    m_entries.push_back(std::move(e));
    m_book->apply(m_entries.back());
    return m_entries.back();
}

std::optional<size_t> Tledger::lastindex() const
{
    // The first entry, the ledger's settings, is never undone.
    for (size_t k = m_entries.size(); k-- > 1;)
        if (m_entries[k].ineffect())
            return k;
    return std::nullopt;
}

const entry *Tledger::lastineffect() const
{
    const std::optional<size_t> k = lastindex();
    return k ? &m_entries[*k] : nullptr;
}

const entry &Tledger::undo()
{
    if (m_readonly)
        throw AppError(aboutfile(m_path, u"账本是只读打开的，不能撤销"_s), errorkind::io);
    const std::optional<size_t> k = lastindex();
    if (!k)
        throw AppError(u"没有可以撤销的记录"_s);
    entry &last = m_entries[*k];
    // The same timestamp is written to disk and kept in memory.
    const QString when = timetext(now());
    try {
        sql::transaction(*m_db, [&] {
            sql::Tstatement mark(*m_db, "UPDATE entries SET undone = ? WHERE id = ?");
            mark.bind(1, when).bind(2, last.id).run();
        });
    } catch (const AppError &error) {
        throw AppError(aboutfile(m_path, u"没有撤销："_s + error.message()), error.kind());
    }
    last.undone = when;
    // The book is built again from the start, because the undone entry has to drop out of the
    // replay.
    rebuild();
    return last;
}

} // namespace track
