// A ledger on disk: one SQLite file (.q3db) with a schema version, every entry
// with its time, and each settings entry's planner table. Every entry is one
// transaction, synced before it is reported; the file is locked for as long as
// it is open, so that a second program is refused instead of writing behind the
// first one's back. A file that is no ledger, a newer one or a damaged one is
// refused and never written.
#pragma once

#include "track/ledger.h"

#include <QString>

#include <deque>
#include <memory>

namespace sql {
class Tdatabase;
}

namespace track {

// The file's version: a newer one is refused.
constexpr qint64 schemaversion = 1;

class Tledger
{
public:
    // A new ledger; refuses a file that exists.
    static Tledger create(const QString &path, const setup &settings);
    // An existing one, for writing; opened read-only (and said so by readonly())
    // where the file or its medium cannot be written.
    static Tledger open(const QString &path);

    ~Tledger();
    Tledger(Tledger &&) noexcept;
    Tledger &operator=(Tledger &&) noexcept;

    const QString &path() const { return m_path; }
    bool readonly() const { return m_readonly; }
    const Tbook &book() const { return *m_book; }
    // Every entry, undone ones too, in the order they were made.
    const std::deque<entry> &entries() const { return m_entries; }

    // Adds an entry; its id and time are filled in. Returns it once it is on
    // disk; fails with the reason, and then nothing has changed.
    const entry &add(entry e);
    // Undoes the last entry in effect (never the first): it is kept, marked
    // undone. Returns it; fails when there is none.
    const entry &undo();
    // The entry undo() would undo, or null.
    const entry *lastineffect() const;

private:
    Tledger(QString path, std::unique_ptr<sql::Tdatabase> db, bool readonly);
    std::optional<size_t> lastindex() const;
    void load();
    void rebuild();
    [[noreturn]] void damaged(const QString &why) const;

    QString m_path;
    std::unique_ptr<sql::Tdatabase> m_db;
    bool m_readonly = false;
    std::deque<entry> m_entries; // a deque: the book points into it
    std::unique_ptr<Tbook> m_book;
};

// "账本.q3db：不是账本文件": a refusal or a failure, named for the file.
QString aboutfile(const QString &path, const QString &message);

} // namespace track
