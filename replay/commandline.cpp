/*
 * Runs a replay from the command line. One option table drives the parsing, the checks and the
 * usage text. The arguments are checked, the amount options become a request for prepare, and the
 * history is read and parsed. The plan is then replayed and, if asked, simulated. A summary is
 * printed and CSV or JSON may be written. Every failure is thrown as an AppError; commandline
 * passes run to runcommandline together with usagetext and both streams. Every check comes before
 * any output, and files are written only after the replay and the simulation have succeeded.
 */
#include "replay/commandline.h"

#include "replay/report.h"
#include "toolkit/apperror.h"
#include "toolkit/options.h"
#include "toolkit/textfile.h"

#include <QFileInfo>
#include <QMap>


using namespace Qt::Literals::StringLiterals;

namespace replay {
namespace {

// Every option once: the parsing, its checks and the usage text come from here.
const QList<optionentry> &optiontable()
{
    static const QList<optionentry> table{
        {u"--text"_s, u"文件"_s,
         u"开奖历史，- 为标准输入：每行一期，三位数字（385）或三个一位数字（3 8 5、3,8,5、0-4-4），\n"
         "时时彩也可以是五位；期号、日期等写在号码前后都可以；第一行可以是标题行；\n"
         "空行和以 # 开头的行跳过。UTF-8、GBK、UTF-16 或 Excel 工作簿（.xlsx）。新开奖在前的文件按期号或日期倒转回测。\n"
         "各行列数相同的表格按列读取：表头（开奖号码、百位/十位/个位、期号、开奖日期、试机号……）\n"
         "说明各列；标题、合计、未开奖等不合表格的行跳过并在汇总中列出。"_s,
         true},
        {u"--draw-column"_s, u"列"_s, u"开奖号码所在的列：列号（从 1 数起）或表头中的列名；无法确定时必须给出"_s},
        {u"--label-column"_s, u"列"_s, u"期号或日期所在的列，同上"_s},
        {u"--order"_s, u"顺序"_s, u"oldest-first 最早的在前，newest-first 新开奖在前；默认按期号或日期判断"_s},
        {u"--type"_s, u"2|3"_s, u"二码（默认）或三码"_s},
        {u"--mode"_s, u"模式"_s, u"oddeven 奇偶模式（默认）或 bigsmall 大小模式"_s},
        {u"--positions"_s, u"位置"_s, u"五位开奖号码取哪三位：front 前三、middle 中三、back 后三（默认）"_s},
        {u"--loss"_s, u"L"_s, u"前期亏损，默认 0；金额也可以写成 100,000 或 10万"_s},
        {u"--profit"_s, u"R"_s, u"预期利润(%)，默认 20"_s},
        {u"--stake"_s, u"S"_s, u"单倍投入，默认为注数乘以每注 2 元：二码 500，三码 250"_s},
        {u"--prize"_s, u"P"_s, u"单注奖金，默认 1040"_s},
        {u"--periods"_s, u"N"_s, u"投注期数，默认为最多可投注期数（不超过 80）"_s},
        {u"--bankroll"_s, u"B"_s, u"本金：累计盈亏加本金不够下一次投注时停止；默认不限"_s},
        {u"--simulations"_s, u"K"_s, u"按随机开奖模拟多少段同样长度的历史，默认 10000，0 为不模拟"_s},
        {u"--seed"_s, u"S"_s, u"模拟的种子，默认 3000；同一种子结果相同"_s},
        {u"--csv"_s, u"输出文件"_s, u"另把计划明细写成 CSV（UTF-8 带 BOM，CR LF）"_s},
        {u"--json"_s, u"输出文件"_s, u"另把结果写成 JSON，- 为标准输出（这时不打印汇总）"_s},
        {u"--help"_s, {}, u"显示本说明"_s},
    };
    return table;
}

QString usagetext()
{
    return synopsis(u"用法：qorvel3d-replay"_s, optiontable()) + u"\n\n"_s
           + u"在开奖历史上回测主窗口的投注计划和倍投计划的倍数，打印汇总、概率和模拟结果（UTF-8）。\n"
             "不带参数时打开回测窗口；只给一个文件名时打开回测窗口并读入该文件。\n"
             "每个选项也可以写成 --选项=值。\n\n"_s
           + optionlines(optiontable())
           + u"\n退出码：0 完成；1 文件读写失败（包括标准输出）或内存不足；"
             "2 参数有误、设置无法生成倍投计划或开奖历史有误（附行号和原因）。\n"_s;
}

// The settings given as amounts: the field a refusal names, its option, and
// where its text goes.
struct amount
{
    // The field of a refusal from prepare; optionof uses it to name the option in the message.
    field what;
    QString option;
    // Member of request that receives the option's text as typed; converting and checking the
    // amount is left to prepare.
    QString request::*into;
};

const amount amounts[] = {
    {field::loss, u"--loss"_s, &request::loss},          {field::profit, u"--profit"_s, &request::profit},
    {field::stake, u"--stake"_s, &request::stake},       {field::prize, u"--prize"_s, &request::prize},
    {field::periods, u"--periods"_s, &request::periods}, {field::bankroll, u"--bankroll"_s, &request::bankroll},
    {field::simulations, u"--simulations"_s, &request::simulations}, {field::seed, u"--seed"_s, &request::seed},
};

// Returns an empty string when the field has no entry in amounts.
QString optionof(field f)
{
    for (const amount &a : amounts)
        if (a.what == f)
            return a.option;
    return {};
}

// Two names of one file, as far as can be told before writing.
bool samefile(const QString &a, const QString &b)
{
    // Equal strings match even when neither names an existing file.
    if (a == b)
        return true;
    const QFileInfo x(a), y(b);
    // Absolute paths catch a file not yet created. Canonical paths also resolve links, but Qt
    // returns an empty canonical path for a missing file, so both must exist or two missing files
    // would compare equal.
    return x.absoluteFilePath() == y.absoluteFilePath()
           || (x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath());
}

request requestof(const QMap<QString, QString> &given)
{
    request r;
    // optionchoice yields the index of the given word, or the default index: type 0 is "2", and
    // positions default to index 2.
    r.how.type = planrules::kind(optionchoice(given, u"--type"_s, {u"2"_s, u"3"_s}, 0));
    r.how.mode = planrules::mode(optionchoice(given, u"--mode"_s, modewords(), 0));
    r.how.positions = history::positions(optionchoice(given, u"--positions"_s, positionwords(), 2));
    for (const amount &a : amounts) {
        if (!given.contains(a.option))
            continue;
        // Given but empty is a value the user typed wrong, not the default.
        if (given.value(a.option).trimmed().isEmpty())
            throw AppError(a.option + u" 缺少取值"_s);
        // A refusal later names this option through optionof.
        r.*a.into = given.value(a.option);
    }
    return r;
}

int run(const QStringList &args, FILE *out)
{
    // Checked on the raw arguments before readoptions, so help works even beside arguments that
    // would be refused.
    if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
        printutf8(out, usagetext());
        return 0;
    }
    const Tgivenoptions options = readoptions(args, optiontable());
    // Only the first unknown argument is reported, as a usage error.
    if (!options.others.isEmpty())
        throw AppError(u"未知的参数："_s + options.others.first(), errorkind::usage);
    const QMap<QString, QString> &given = options.values;
    if (!given.contains(u"--text"_s))
        throw AppError(u"缺少 --text 文件"_s);
    for (const QString &file : {u"--text"_s, u"--csv"_s, u"--json"_s})
        if (given.contains(file) && given[file].isEmpty())
            throw AppError(u"参数 "_s + file + u" 缺少文件名"_s);
    const QString source = given[u"--text"_s];
    // Writing both to one file would leave only the later output.
    if (given.contains(u"--csv"_s) && given.contains(u"--json"_s) && samefile(given[u"--csv"_s], given[u"--json"_s]))
        throw AppError(u"--csv 和 --json 不能是同一个文件"_s);
    for (const QString &output : {u"--csv"_s, u"--json"_s})
        if (given.contains(output) && given[output] != u"-"_s && source != u"-"_s && samefile(given[output], source))
            throw AppError(output + u" 不能与 --text 是同一个文件"_s);
    if (given.contains(u"--csv"_s) && given[u"--csv"_s] == u"-"_s)
        throw AppError(u"--csv 需要一个文件名"_s);

    // For example, a refusal on field::loss becomes "--loss " followed by its text; a refusal with
    // no field shows its text alone.
    const std::variant<runinfo, refusal> prepared = prepare(requestof(given));
    if (const refusal *no = std::get_if<refusal>(&prepared))
        throw AppError(no->what ? optionof(*no->what) + u' ' + no->text : no->text);
    const runinfo &info = std::get<runinfo>(prepared);

    history::columnchoice columns;
    // Checked after prepare, so a wrong amount is reported before a wrong column.
    for (const QString &option : {u"--draw-column"_s, u"--label-column"_s})
        if (given.contains(option) && given[option].trimmed().isEmpty())
            throw AppError(u"参数 "_s + option + u" 缺少取值"_s);
    columns.draw = given.value(u"--draw-column"_s);
    columns.label = given.value(u"--label-column"_s);
    // Index 0, "found", leaves the order to the periods or dates in the file.
    columns.order = history::orderchoice(optionchoice(given, u"--order"_s, {u"found"_s, u"oldest-first"_s, u"newest-first"_s}, 0));
    const QString sourcename = source == u"-"_s ? u"标准输入"_s : source;
    history::parsed read;
    try {
        // Errors from reading or parsing keep their kind but gain the source name, which is "标准输入"
        // for "-".
        read = history::parse(history::readsource(source), {info.how.positions, columns});
    } catch (const AppError &error) {
        throw AppError(sourcename + u"："_s + error.message(), error.kind());
    }
    // The column hint is added only when a table was found and no --draw-column was given.
    if (!read.refusal.isEmpty())
        throw AppError(sourcename + u"："_s + read.refusal
                       + (read.columns.table && columns.draw.isEmpty()
                              ? u"。请用 --draw-column 指定开奖号码所在的列（列号从 1 数起，或表头中的列名）"_s
                              : QString()));
    // Each described line gets the source name; chop drops the last newline.
    if (read.badcount > 0) {
        QString text;
        for (const QString &line : history::describebad(read))
            text += sourcename + u"："_s + line + u'\n';
        text.chop(1);
        throw AppError(text);
    }
    // The history must hold at least drawsneeded draws for the chosen type.
    const qint64 needed = drawsneeded(info.how.type);
    if (read.history.size() < needed)
        throw AppError(sourcename + u"：只有"_s + QString::number(read.history.size()) + u"期开奖，"_s
                       + kindname(info.how.type) + u"至少要有"_s + QString::number(needed) + u"期才能回测"_s);

    // Amounts so large that the replay's or the simulation's sums overflow.
    const auto withsettings = [](auto &&work) -> decltype(work()) {
        try {
            return work();
        } catch (const AppError &error) {
            throw AppError(u"按这些设置，"_s + error.message(), error.kind());
        }
    };
    // An AppError from the replay or the simulation comes back prefixed with "按这些设置，", kind kept.
    const outcome result = withsettings([&] { return replay::run(read.history, info.how, info.table, info.bankroll); });
    std::optional<simulate::result> simulated;
    // A simulation count of 0 skips the simulation, and findings then gets a null pointer.
    if (info.simulations > 0)
        simulated = withsettings([&] { return simulate::run(simulationof(info, read.history)); });
    const findings found{read, info, result, simulated ? &*simulated : nullptr};

    // With JSON going to standard output, the summary is left out so that output holds only the
    // JSON.
    const bool jsonout = given.value(u"--json"_s) == u"-"_s;
    if (!jsonout)
        printutf8(out, summarylines(found).join(u'\n') + u'\n');
    if (given.contains(u"--csv"_s))
        exportlines(given[u"--csv"_s], csvlines(read.history, result));
    if (given.contains(u"--json"_s)) {
        const QByteArray bytes = json(found);
        if (jsonout) {
            // The JSON bytes go out as they are, with no newline added.
            fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        } else {
            exportbytes(given[u"--json"_s], bytes);
        }
    }
    return 0;
}

} // namespace

int commandline(const QStringList &args, FILE *out, FILE *err)
{
    return runcommandline(u"qorvel3d-replay"_s, usagetext, [&] { return run(args, out); }, out, err);
}

} // namespace replay
