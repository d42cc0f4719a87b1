#include "toolkit/clock.h"

namespace {
QDate fixed; // null: the system's date
}

QDate today()
{
    return fixed.isNull() ? QDate::currentDate() : fixed;
}

Tfixeddate::Tfixeddate(QDate date) : m_outer(fixed)
{
    fixed = date;
}

Tfixeddate::~Tfixeddate()
{
    fixed = m_outer;
}
