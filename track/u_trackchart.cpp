#include "track/u_trackchart.h"

#include "replay/chartdata.h"
#include "replay/report.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace track {
namespace {

// Money in 元, 万 and 亿 at round steps, as the replay's charts label it.
QCategoryAxis *moneyaxis(double low, double high)
{
    if (high <= low)
        high = low + 1;
    const double step = replay::roundstep((high - low) / 6, true);
    const double first = std::floor(low / step) * step, last = std::ceil(high / step) * step;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(first, last);
    axis->setStartValue(first);
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(replay::axistext(v), v);
    axis->setTitleText(u"元"_s);
    return axis;
}

} // namespace

chartandwords ledgerchart(const Tbook &book)
{
    auto *chart = new QChart;
    chart->setTitle(u"累计盈亏与本金"_s);
    auto *result = new QLineSeries;
    result->setName(u"累计盈亏"_s);
    result->setPen(QPen(QColor(32, 74, 135), 2));
    auto *money = new QLineSeries;
    money->setName(u"本金"_s);
    // Told apart by the dashes as well as by colour.
    money->setPen(QPen(QColor(200, 90, 0), 2, Qt::DashLine));
    qint64 count = 0, low = 0, high = 0;
    bool hasmoney = false;
    for (const line &l : book.lines()) {
        if (!l.source->ineffect())
            continue;
        result->append(double(count), double(l.running));
        low = std::min(low, l.running);
        high = std::max(high, l.running);
        if (l.bankroll) {
            hasmoney = true;
            money->append(double(count), double(*l.bankroll));
            low = std::min(low, *l.bankroll);
            high = std::max(high, *l.bankroll);
        }
        ++count;
    }
    auto *x = new QValueAxis;
    x->setTitleText(u"记录（第几项）"_s);
    x->setLabelFormat(u"%d"_s);
    x->setRange(0, std::max<double>(1, double(count - 1)));
    if (count > 6)
        x->applyNiceNumbers();
    QCategoryAxis *y = moneyaxis(double(low), double(high));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *series : {result, money}) {
        if (series == money && !hasmoney) {
            delete money;
            continue;
        }
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    const replay::outcome &out = book.result();
    QString words = u"共"_s + QString::number(count) + u"项记录：累计盈亏"_s + replay::moneytext(out.result())
                    + u"，最低"_s + replay::moneytext(out.lowest) + u"，最大回撤"_s + replay::moneytext(out.drawdown);
    if (const std::optional<qint64> now = book.money())
        words += u"；本金现有"_s + replay::moneytext(*now);
    return {chart, words};
}

} // namespace track
