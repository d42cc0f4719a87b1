// One small wrapper over SQLite's C interface: a connection, statements with
// their values bound by position, and every failure as an AppError that names
// the system's reason.
#pragma once

#include "toolkit/apperror.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class Tdatabase;

class Tstatement
{
public:
    Tstatement(Tdatabase &db, const char *text);
    ~Tstatement();
    Tstatement(const Tstatement &) = delete;
    Tstatement &operator=(const Tstatement &) = delete;

    // Values from 1, in the order of the statement's placeholders.
    Tstatement &bind(int index, qint64 value);
    Tstatement &bind(int index, const QString &text); // a null QString binds NULL
    Tstatement &bind(int index, std::optional<qint64> value);
    // The next row: true while there is one. Fails with the database's error.
    bool step();
    // Runs it to its end and makes it ready to run again.
    void run();
    void reset();

    qint64 integer(int column) const;
    std::optional<qint64> optional(int column) const;
    QString text(int column) const; // NULL reads as a null QString
    // The value's UTF-8 bytes, valid until the next step.
    QByteArrayView bytes(int column) const;

private:
    Tdatabase &m_db;
    sqlite3_stmt *m_statement = nullptr;
};

class Tdatabase
{
public:
    enum class access { readwrite, readonly, create };
    // Fails with the reason; `name` is what messages call the file.
    Tdatabase(const QString &path, access how);
    ~Tdatabase();
    Tdatabase(const Tdatabase &) = delete;
    Tdatabase &operator=(const Tdatabase &) = delete;

    void exec(const char *statements);
    // A pragma or a query of one value.
    qint64 integerof(const char *query);
    QString textof(const char *query);

    // The error of the last call as an AppError: the user's words for the common
    // causes (another program has the file, a full disk, a read-only file, no
    // database), else SQLite's own with the system's reason.
    [[noreturn]] void fail(int code) const;
    // The same with the system's error code read before (0: none).
    [[noreturn]] void fail(int code, int system) const;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Runs `work` in one transaction, committed (or rolled back when it throws).
template <class Work>
void transaction(Tdatabase &db, Work &&work)
{
    db.exec("BEGIN IMMEDIATE");
    try {
        work();
        db.exec("COMMIT");
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (...) {
            // SQLite has rolled back already when the commit itself failed.
        }
        throw;
    }
}

} // namespace sql
