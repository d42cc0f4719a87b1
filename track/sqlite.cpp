/*
 * Wraps SQLite's C interface so that every failing result code becomes a thrown AppError (or
 * std::bad_alloc) through Tdatabase::fail, which each Tstatement reaches through the database it
 * was prepared on. A Tstatement is prepared in its constructor, bound by position, stepped row by
 * row and finalized in its destructor, while run() and reset() let one prepared statement serve
 * many rows. Tdatabase opens the file with the access asked for and turns on extended result
 * codes, which is why fail() masks each code to its primary value before choosing a message.
 */
#include "track/sqlite.h"

#include "toolkit/textfile.h"

#include <QDir>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace sql {

Tstatement::Tstatement(Tdatabase &db, const char *text) : m_db(db)
{
    // A length of -1 makes SQLite read the statement text up to its terminating NUL.
    if (const int code = sqlite3_prepare_v2(db.handle(), text, -1, &m_statement, nullptr); code != SQLITE_OK)
        db.fail(code);
}

Tstatement::~Tstatement()
{
    sqlite3_finalize(m_statement);
}

Tstatement &Tstatement::bind(int index, qint64 value)
{
    if (const int code = sqlite3_bind_int64(m_statement, index, value); code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

Tstatement &Tstatement::bind(int index, const QString &text)
{
    int code;
    if (text.isNull()) {
        code = sqlite3_bind_null(m_statement, index);
    } else {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because `utf8` is
        // destroyed at the end of this block, before the statement is stepped.
        code = sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

Tstatement &Tstatement::bind(int index, std::optional<qint64> value)
{
    if (value)
        return bind(index, *value);
    if (const int code = sqlite3_bind_null(m_statement, index); code != SQLITE_OK)
        m_db.fail(code);
    return *this;
}

// Any result other than a row or the end is an error: the statement is reset and fail() throws, so
// the function never falls off its end.
bool Tstatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The system's reason is read before the reset can forget it.
    const int system = sqlite3_system_errno(m_db.handle());
    sqlite3_reset(m_statement);
    m_db.fail(code, system);
}

void Tstatement::run()
{
    while (step()) {
    }
    // reset() also clears the bindings, so a caller that reuses the statement must bind every
    // placeholder again before the next run.
    reset();
}

void Tstatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

qint64 Tstatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> Tstatement::optional(int column) const
{
    // The type is checked first because sqlite3_column_int64 reads NULL as 0, which would make
    // NULL and a stored 0 look the same.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return integer(column);
}

QString Tstatement::text(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Tstatement::bytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // A NULL column gives an empty view with a null pointer.
    return {data, data ? sqlite3_column_bytes(m_statement, column) : 0};
}

Tdatabase::Tdatabase(const QString &path, access how)
{
    // readwrite opens only a file that already exists; create also makes a missing one.
    const int flags = how == access::readonly ? SQLITE_OPEN_READONLY
                      : how == access::create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                              : SQLITE_OPEN_READWRITE;
    const QByteArray name = QDir::toNativeSeparators(path).toUtf8();
    // SQLITE_OPEN_NOMUTEX puts no mutex on the connection, so one Tdatabase must not be used from
    // two threads at once.
    const int code = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // The handle carries the reason even when the open failed.
        try {
            // fail() always throws; the catch closes the handle that sqlite3_open_v2 may have
            // allocated even on failure, because the destructor does not run for a constructor
            // that throws.
            fail(code);
        } catch (...) {
            sqlite3_close(m_db);
            m_db = nullptr;
            throw;
        }
    }
    // With extended codes on, a result such as SQLITE_IOERR_READ carries detail in its upper bits;
    // fail() compares `code & 0xFF`, so it still matches SQLITE_IOERR.
    sqlite3_extended_result_codes(m_db, 1);
}

Tdatabase::~Tdatabase()
{
    sqlite3_close_v2(m_db);
}

void Tdatabase::exec(const char *statements)
{
    if (const int code = sqlite3_exec(m_db, statements, nullptr, nullptr, nullptr); code != SQLITE_OK)
        fail(code);
}

qint64 Tdatabase::integerof(const char *query)
{
    Tstatement statement(*this, query);
    // No row reads as 0.
    return statement.step() ? statement.integer(0) : 0;
}

QString Tdatabase::textof(const char *query)
{
    Tstatement statement(*this, query);
    return statement.step() ? statement.text(0) : QString();
}

void Tdatabase::fail(int code) const
{
    fail(code, m_db ? sqlite3_system_errno(m_db) : 0);
}

void Tdatabase::fail(int code, int system) const
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw AppError(u"账本已在另一个窗口中打开"_s, errorkind::io);
    case SQLITE_NOTADB:
        throw AppError(u"不是账本文件"_s, errorkind::input);
    case SQLITE_CORRUPT:
        throw AppError(u"账本已损坏"_s, errorkind::input);
    case SQLITE_FULL:
        throw AppError(u"磁盘已满"_s, errorkind::io);
    case SQLITE_READONLY:
        throw AppError(u"文件是只读的"_s, errorkind::io);
    case SQLITE_NOMEM:
        throw std::bad_alloc();
    default:
        break;
    }
    // The system's own reason where there is one: a removed medium, no
    // permission, a file grown too large.
    if (system != 0)
        throw AppError(fileerrortext(system, {}), errorkind::io);
    if ((code & 0xFF) == SQLITE_IOERR)
        throw AppError(u"读写磁盘出错"_s, errorkind::io);
    // The last resort: SQLite's message for the connection, or the generic text for the code when
    // no handle was opened.
    throw AppError(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)),
                   errorkind::io);
}

} // namespace sql
