/*
 * Turns an order key back into words for messages: what it is called, how it is written, and what
 * a file is ordered by.
 */
#include "replay/orderkeys.h"

using namespace Qt::Literals::StringLiterals;

namespace history {
namespace {

// Pads to at least two digits: 3 gives "03", while 123 stays "123".
QString twodigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString keyword(const orderkey &k)
{
    // A date with a time (minor not negative) is called 时间; without one, 日期.
    if (k.kind == keykind::date || k.kind == keykind::monthday)
        return k.minor < 0 ? u"日期"_s : u"时间"_s;
    return u"期号"_s;
}

QString keytext(const orderkey &k)
{
    switch (k.kind) {
    case keykind::period:
        // width puts back the leading zeros, so period 23 read with width 4 is written "0023".
        return QString::number(k.major).rightJustified(k.width, u'0');
    case keykind::yearperiod:
    case keykind::daydraw:
        return QString::number(k.major) + u'-' + QString::number(k.minor).rightJustified(k.width, u'0');
    case keykind::date:
    case keykind::monthday: {
        QString text = twodigits(k.major / 100 % 100) + u'-' + twodigits(k.major % 100);
        if (k.kind == keykind::date)
            text.prepend(QString::number(k.major / 10000) + u'-');
        if (k.minor >= 0) {
            // Seconds of the day become hours and minutes: 72005 gives "20:00", then ":05", which
            // is added only because the seconds are not zero.
            text += u' ' + twodigits(k.minor / 3600) + u':' + twodigits(k.minor / 60 % 60);
            if (k.minor % 60 != 0)
                text += u':' + twodigits(k.minor % 60);
        }
        return text;
    }
    case keykind::none:
        break;
    }
    // keykind::none gives an empty string.
    return {};
}

QString kindname(keykind kind)
{
    switch (kind) {
    case keykind::period:
    case keykind::yearperiod:
        return u"期号"_s;
    case keykind::date:
    case keykind::monthday:
        return u"日期"_s;
    case keykind::daydraw:
        return u"日期加当日序号"_s;
    case keykind::none:
        break;
    }
    return {};
}

} // namespace history
