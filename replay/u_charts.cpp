/*
 * Builds the replay's three Qt charts from an outcome and returns each with the words a screen
 * reader says of it. lengthschart stacks hits and busts for each plan length under a line of
 * expected counts. resultchart draws the running result thinned by chartline, with bust marks, a
 * dashed bankroll line and a stop mark. simulationchart fills a stepped histogram of the simulated
 * finals and marks this history's result. The money axes come from moneyaxis, and every series
 * goes on through attach after its axes are on the chart.
 */
#include "replay/u_charts.h"

#include "replay/chartdata.h"
#include "replay/odds.h"
#include "replay/report.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace replay {
namespace {

// Bin count handed to simulate::histogramof; each bin becomes one flat step of the outline, so 40
// bins give 80 points on each of the two outline series.
constexpr int histogrambins = 40;
// At most about this many bust marks: the history's length divided by it gives the stretch that
// holds one mark.
constexpr int bustmarks = 60;

// A money axis labelled in 元, 万 and 亿 at round steps.
QCategoryAxis *moneyaxis(double low, double high, const QString &title)
{
    // Equal or reversed bounds, as for a result that never leaves zero, are widened to one unit so
    // the span handed to roundstep is positive.
    if (high <= low)
        high = low + 1;
    const double step = roundstep((high - low) / 6, true);
    // The ends snap outward to whole steps. If the step comes out at 2000 for low -3000 and high
    // 9000, first is floor(-1.5)*2000 = -4000 and last is ceil(4.5)*2000 = 10000, giving eight
    // labels from -4000 to 10000.
    const double first = std::floor(low / step) * step, last = std::ceil(high / step) * step;
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(first, last);
    axis->setStartValue(first);
    // Half a step of slack lets the label at last through despite rounding error in the repeated
    // additions.
    for (double v = first; v <= last + step / 2; v += step)
        axis->append(axistext(v), v);
    axis->setTitleText(title);
    return axis;
}

// Adds the series to the chart before attaching its axes, which Qt Charts needs; the callers add
// each axis with its alignment first, so the series is drawn against those sides.
void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

chartandwords lengthschart(const runinfo &info, const outcome &out)
{
    const qint64 days = info.in.days;
    // Expected counts come from the odds for the plan's bet count, the run's days and the number
    // of finished plans, so they can stand beside the counted bars.
    const std::vector<double> expected =
        odds::expectedlengths(planrules::betcount(info.how.type), days, out.finished());
    const std::vector<lengthbar> bars = lengthbars(out, days, expected);
    auto *chart = new QChart;
    chart->setTitle(u"计划长度（期）：实际与按概率的预期"_s);
    auto *hits = new QBarSet(u"中出的计划"_s), *busts = new QBarSet(u"爆仓的计划"_s);
    auto *line = new QLineSeries;
    line->setName(u"按概率的预期"_s);
    QStringList categories;
    // Starting at 1 keeps the value axis from collapsing to 0..0 when there are no bars or all of
    // them are zero.
    double top = 1;
    for (size_t i = 0; i < bars.size(); ++i) {
        const lengthbar &bar = bars[i];
        hits->append(double(bar.hits));
        busts->append(double(bar.busts));
        // A line on a bar-category axis is placed by category index, so point i sits over bar i.
        line->append(double(i), bar.expected);
        categories.append(bar.label);
        // The axis must reach the top of each stacked bar and each expected value: 3 hits and 2
        // busts beside an expected 6.4 raise top to 6.4.
        top = std::max({top, double(bar.hits + bar.busts), bar.expected});
    }
    // Told apart by a pattern as well as by colour.
    QBrush hatched(Qt::darkGray, Qt::BDiagPattern);
    busts->setBrush(hatched);
    busts->setBorderColor(Qt::black);
    auto *series = new QStackedBarSeries;
    series->append(hits);
    series->append(busts);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    x->setTitleText(u"计划长度（期）"_s);
    auto *y = new QValueAxis;
    // Five per cent of headroom above the tallest bar or point, before nice numbers round the
    // range.
    y->setRange(0, top * 1.05);
    y->applyNiceNumbers();
    y->setLabelFormat(u"%d"_s);
    y->setTitleText(u"计划数"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    attach(chart, series, x, y);
    attach(chart, line, x, y);
        // The same words as the summary's.
    return {chart, lengthsline(out, days)};
}

chartandwords resultchart(const runinfo &info, const outcome &out)
{
    const std::vector<qint64> &running = out.running;
    auto *chart = new QChart;
    chart->setTitle(u"累计盈亏（元）"_s);
    auto *line = new QLineSeries;
    line->setName(u"累计盈亏"_s);
    // A long history is drawn from the lowest and highest point of each stretch,
    // so the chart stays quick and no dip is lost.
    QList<QPointF> points;
    // Both start at zero so the axis always shows the break-even line.
    double low = 0, high = 0;
    for (const chartpoint &p : chartline(running, chartpoints)) {
        points.append(QPointF(double(p.bet), double(p.result)));
        low = std::min(low, double(p.result));
        high = std::max(high, double(p.result));
    }
    line->replace(points);
    // At least one bet wide, so an empty history still gives the x axis a range.
    const double bets = std::max<double>(1, double(out.bets()));
    auto *x = new QValueAxis;
    x->setTitleText(u"投注次数"_s);
    x->setLabelFormat(u"%d"_s);
    x->setRange(0, bets);
    x->applyNiceNumbers();
    // Lowered to minus the bankroll so the dashed bankroll line drawn below stays inside the axis.
    if (info.bankroll)
        low = std::min(low, -double(*info.bankroll));
    QCategoryAxis *y = moneyaxis(low, high, u"累计盈亏"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // The busts, one mark in each of at most `bustmarks` stretches, so that on a
    // long history the marks never hide the line.
    auto *marks = new QScatterSeries;
    marks->setName(u"爆仓"_s);
    marks->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    marks->setMarkerSize(6);
    const std::vector<qint64> busts = bustbets(out, info.how.type);
    // Dividing a bet number by the stretch gives its stretch index: with 6000 running results the
    // stretch is 100, so busts at bets 120, 150 and 230 fall in stretches 1, 1 and 2, and only 120
    // and 230 are marked. A bust is dropped only when it shares the previous bust's stretch.
    const qint64 stretch = std::max<qint64>(1, qint64(running.size()) / bustmarks);
    qint64 laststretch = -1;
    for (const qint64 bet : busts) {
        if (bet / stretch == laststretch)
            continue;
        laststretch = bet / stretch;
        // Bet numbers count from 1 and running results from 0, so bet n's result is running[n -
        // 1].
        marks->append(double(bet), double(running[size_t(bet - 1)]));
    }
    line->setPen(QPen(QColor(32, 74, 135), 1.5));
    marks->setColor(QColor(230, 120, 0));
    marks->setBorderColor(Qt::black);
    attach(chart, line, x, y);
    attach(chart, marks, x, y);
    QString description = u"共"_s + QString::number(out.bets()) + u"次投注，最低点"_s
                          + moneytext(out.lowest) + u"，最大回撤"_s
                          + moneytext(out.drawdown) + u"，最终"_s
                          + moneytext(out.result()) + u"，爆仓"_s + QString::number(busts.size())
                          + u"次"_s;
    if (info.bankroll) {
        auto *bankroll = new QLineSeries;
        bankroll->setName(u"本金用完（-本金）"_s);
        bankroll->setPen(QPen(Qt::black, 1.5, Qt::DashLine));
        bankroll->append(0, -double(*info.bankroll));
        bankroll->append(bets, -double(*info.bankroll));
        attach(chart, bankroll, x, y);
        description += u"；本金"_s + moneytext(*info.bankroll);
        // Present only when the run stopped because the bankroll could not cover a bet.
        if (const bankrupt *broke = out.broke ? &*out.broke : nullptr) {
            auto *stop = new QScatterSeries;
            stop->setName(u"本金不够下注，停止"_s);
            stop->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            stop->setMarkerSize(12);
            // Placed at the last bet made, one before the bet the bankroll could not cover, at the
            // result reached by then.
            stop->append(double(broke->bet - 1), double(broke->result));
            attach(chart, stop, x, y);
            description += u"，在第"_s + QString::number(broke->bet) + u"次投注前用完"_s;
        }
    }
    return {chart, description};
}

chartandwords simulationchart(const outcome &out, const simulate::result *simulated)
{
    auto *chart = new QChart;
    chart->setTitle(u"模拟结果分布：随机开奖下同样长度的历史的最终盈亏（元）"_s);
    // Without a simulation the chart keeps its title and has no series.
    if (!simulated || simulated->finals.empty()) {
            return {chart, u"没有模拟"_s};
    }
    const std::vector<qint64> &finals = simulated->finals;
    const simulate::histogram bins = simulate::histogramof(finals, histogrambins);
    // The histogram as a stepped outline filled below.
    auto *upper = new QLineSeries, *lower = new QLineSeries;
    double top = 1;
    for (size_t i = 0; i < bins.counts.size(); ++i) {
        // Each bin as a percentage of all runs: 25 of 1000 finals give 2.5.
        const double share = double(bins.counts[i]) / double(finals.size()) * 100;
        // A bin adds points at both of its edges at one height, giving a flat top; neighbouring
        // bins share an edge, so the height changes there as a vertical step. This needs one more
        // edge than counts.
        for (const double edge : {bins.edges[i], bins.edges[i + 1]}) {
            upper->append(edge, share);
            lower->append(edge, 0);
        }
        top = std::max(top, share);
    }
    // The x range covers both the histogram and this history's result, so the dashed marker stays
    // on the chart even when the result lies outside every simulated bin.
    const double low = std::min(bins.edges.front(), double(out.result())),
                 high = std::max(bins.edges.back(), double(out.result()));
    auto *area = new QAreaSeries(upper, lower);
    // An area series does not own its outlines.
    upper->setParent(area);
    lower->setParent(area);
    area->setName(u"模拟的历史（%）"_s);
    QCategoryAxis *x = moneyaxis(low, high, u"最终盈亏"_s);
    auto *y = new QValueAxis;
    y->setRange(0, top * 1.1);
    y->applyNiceNumbers();
    y->setTitleText(u"占模拟的比例（%）"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    attach(chart, area, x, y);
    auto *here = new QLineSeries;
    here->setName(u"这段历史的结果"_s);
    here->setPen(QPen(Qt::black, 2, Qt::DashLine));
    here->append(double(out.result()), 0);
    // The marker runs from zero up to the range set before nice numbers were applied.
    here->append(double(out.result()), top * 1.1);
    attach(chart, here, x, y);
    // The median and both percentiles are rounded to whole amounts before being formatted.
    return {chart, u"模拟"_s + QString::number(simulated->runs) + u"段历史：最终盈亏中位数"_s
                                    + moneytext(std::llround(simulated->median)) + u"，5%分位"_s
                                    + moneytext(std::llround(simulated->p05)) + u"，95%分位"_s
                                    + moneytext(std::llround(simulated->p95)) + u"；这段历史"_s
                                    + moneytext(out.result())};
}

} // namespace replay
