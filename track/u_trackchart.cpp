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
void setmoneyaxis(QCategoryAxis *axis, double low, double high)
{
    if (high <= low)
        high = low + 1;
    const double step = replay::roundstep((high - low) / 6, true);
    const double first = std::floor(low / step) * step, last = std::ceil(high / step) * step;
    // Each label changed lays the chart out again: only a new range changes them.
    const qsizetype count = qsizetype(std::llround((last - first) / step)) + 1;
    if (axis->min() == first && axis->max() == last && axis->count() == count)
        return;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    axis->setRange(first, last);
    axis->setStartValue(first);
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(replay::axistext(v), v);
}

} // namespace

chartandwords ledgerchart(const Tbook &book)
{
    auto *chart = new QChart;
    chart->setTitle(u"累计盈亏与本金"_s);
    auto *result = new QLineSeries;
    result->setName(u"累计盈亏"_s);
    result->setPen(QPen(QColor(32, 74, 135), 2));
    std::vector<QLineSeries *> lines{result};
    // A ledger has money from its start or never.
    if (book.startmoney()) {
        auto *money = new QLineSeries;
        money->setName(u"本金"_s);
        // Told apart by the dashes as well as by colour.
        money->setPen(QPen(QColor(200, 90, 0), 2, Qt::DashLine));
        lines.push_back(money);
    }
    auto *x = new QValueAxis;
    x->setTitleText(u"记录（第几项）"_s);
    x->setLabelFormat(u"%d"_s);
    auto *y = new QCategoryAxis;
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setTitleText(u"元"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *series : lines) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return {chart, refillledgerchart(chart, book)};
}

QString refillledgerchart(QChart *chart, const Tbook &book)
{
    // Each line thinned as the replay's is: every dip kept, a few thousand
    // points at most, so a long ledger draws as fast as a short one.
    std::vector<qint64> results, moneys;
    for (const line &l : book.lines()) {
        if (!l.source->ineffect())
            continue;
        results.push_back(l.running);
        moneys.push_back(l.bankroll.value_or(0));
    }
    const qint64 count = qint64(results.size());
    qint64 low = 0, high = 0;
    const QList<QAbstractSeries *> series = chart->series();
    for (qsizetype k = 0; k < series.size(); ++k) {
        const std::vector<replay::chartpoint> thinned = replay::chartline(k == 0 ? results : moneys, replay::chartpoints);
        QList<QPointF> points;
        points.reserve(qsizetype(thinned.size()));
        // The thinning starts from a point before the first entry, which a ledger has not.
        for (size_t i = 1; i < thinned.size(); ++i) {
            points.append(QPointF(double(thinned[i].bet - 1), double(thinned[i].result)));
            low = std::min(low, thinned[i].result);
            high = std::max(high, thinned[i].result);
        }
        static_cast<QLineSeries *>(series[k])->replace(points);
    }
    // The axis is laid out again only when the entries outgrow it.
    auto *x = static_cast<QValueAxis *>(chart->axes(Qt::Horizontal).first());
    const double last = std::max<double>(1, double(count - 1));
    if (x->max() < last || x->max() > 2 * last + 10) {
        x->setRange(0, last);
        if (count > 6)
            x->applyNiceNumbers();
    }
    setmoneyaxis(static_cast<QCategoryAxis *>(chart->axes(Qt::Vertical).first()), double(low), double(high));

    const replay::outcome &out = book.result();
    QString words = u"共"_s + QString::number(count) + u"项记录：累计盈亏"_s + replay::moneytext(out.result())
                    + u"，最低"_s + replay::moneytext(out.lowest) + u"，最大回撤"_s + replay::moneytext(out.drawdown);
    if (const std::optional<qint64> now = book.money())
        words += u"；本金现有"_s + replay::moneytext(*now);
    return words;
}

} // namespace track
