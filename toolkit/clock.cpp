/*
 * Keeps two process-wide overrides, a fixed date and a manual millisecond clock. Test scope
 * objects set them in their constructors and undo them in their destructors.
 */
#include "toolkit/clock.h"

#include <QElapsedTimer>

namespace {
QDate fixed; // null: the system's date
}

QDate today()
{
    return fixed.isNull() ? QDate::currentDate() : fixed;
}

// Saves the date that was fixed before, so nested scopes restore it in reverse order.
Tfixeddate::Tfixeddate(QDate date) : m_outer(fixed)
{
    fixed = date;
}

Tfixeddate::~Tfixeddate()
{
    fixed = m_outer;
}

namespace {
bool manual = false;
qint64 manualms = 0;
} // namespace

qint64 clockms()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return manual ? manualms : started.elapsed();
}

Tmanualclock::Tmanualclock()
{
    manual = true;
    manualms = 0;
}

Tmanualclock::~Tmanualclock()
{
    manual = false;
}

void Tmanualclock::advance(qint64 ms)
{
    manualms += ms;
}
