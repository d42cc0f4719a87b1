// Today's date as the program reads it. A test fixes it for as long as a
// Tfixeddate lives, so that nothing it checks turns over at midnight.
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
