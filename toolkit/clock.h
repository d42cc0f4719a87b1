// Today's date as the program reads it, and a clock for how long work takes.
// A test fixes the date for as long as a Tfixeddate lives, so that nothing it
// checks turns over at midnight, and moves the clock by hand.
#pragma once

#include <QDate>

QDate today();

class Tfixeddate
{
public:
    explicit Tfixeddate(QDate date);
    ~Tfixeddate();
    Tfixeddate(const Tfixeddate &) = delete;
    Tfixeddate &operator=(const Tfixeddate &) = delete;

private:
    QDate m_outer;
};

// Milliseconds on a clock that only goes forward, from an arbitrary start. A
// test moves it by hand for as long as a Tmanualclock lives.
qint64 clockms();

class Tmanualclock
{
public:
    Tmanualclock();
    ~Tmanualclock();
    Tmanualclock(const Tmanualclock &) = delete;
    Tmanualclock &operator=(const Tmanualclock &) = delete;
    void advance(qint64 ms);
};
