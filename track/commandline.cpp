/*
 * Runs qorvel3d-track from a command line. It checks which options were given and which may go
 * together, then either creates a ledger file from the setup options or opens an existing ledger
 * and does one action on it, optionally followed by its status. run() finishes every check before
 * Tledger::create() or Tledger::open() is called, so a wrong combination touches no file.
 * setupfrom() fills a setuprequest from the options, has setupof() check it, and puts the option's
 * name in front of a refusal. act() prints a line for each entry right after ledger.add() accepts
 * it.
 */
#include "track/commandline.h"

#include "replay/report.h"
#include "track/store.h"
#include "track/summary.h"
#include "toolkit/apperror.h"
#include "toolkit/options.h"
#include "toolkit/textfile.h"


using namespace Qt::Literals::StringLiterals;

namespace track {
namespace {

// readoptions() accepts only the options listed here, and optionlines() prints them in this order;
// the second text names the value, and it is empty for an option that takes none.
const QList<optionentry> &optiontable()
{
    static const QList<optionentry> table{
        {u"--new"_s, u"账本"_s, u"新建账本（.q3db），用下面的设置；文件已存在时不覆盖"_s},
        {u"--ledger"_s, u"账本"_s, u"打开已有的账本，做下面的一件事"_s},
        {u"--draw"_s, u"号码"_s, u"记入一期开奖号码（三位，时时彩可五位），记入后打印下一期的投注"_s},
        {u"--label"_s, u"期号"_s, u"这期的期号或日期，可不给"_s},
        {u"--not-bet"_s, {}, u"这期没有按建议投注：不算投注也不算奖金，计划照常往下走"_s},
        {u"--import"_s, u"文件"_s, u"按开奖历史的读法读入多期开奖（- 为标准输入），依次记入，每记入一期打印一行"_s},
        {u"--deposit"_s, u"金额"_s, u"追加本金"_s},
        {u"--withdraw"_s, u"金额"_s, u"取出本金"_s},
        {u"--note"_s, u"说明"_s, u"追加或取出的说明"_s},
        {u"--undo"_s, {}, u"撤销最后一项记录（记录保留，标为已撤销）"_s},
        {u"--status"_s, {}, u"打印账本现状：盈亏、本金、下一期的投注和风险"_s},
        {u"--json"_s, u"输出文件"_s, u"与 --status 一起：把现状写成 JSON，- 为标准输出"_s},
        {u"--csv"_s, u"输出文件"_s, u"把每一项记录写成 CSV（UTF-8 带 BOM，CR LF）"_s},
        {u"--type"_s, u"2|3"_s, u"新建时：二码（默认）或三码"_s},
        {u"--mode"_s, u"模式"_s, u"新建时：oddeven 奇偶模式（默认）或 bigsmall 大小模式"_s},
        {u"--positions"_s, u"位置"_s, u"新建时：五位开奖号码取 front 前三、middle 中三、back 后三（默认）"_s},
        {u"--loss"_s, u"L"_s, u"新建时：前期亏损，默认 0"_s},
        {u"--profit"_s, u"R"_s, u"新建时：预期利润(%)，默认 20"_s},
        {u"--stake"_s, u"S"_s, u"新建时：单倍投入，默认二码 500，三码 250"_s},
        {u"--prize"_s, u"P"_s, u"新建时：单注奖金，默认 1040"_s},
        {u"--periods"_s, u"N"_s, u"新建时：投注期数，默认为最多可投注期数（不超过 80）"_s},
        {u"--bankroll"_s, u"B"_s, u"新建时：本金；不给则不限"_s},
        {u"--stop-loss"_s, u"X"_s, u"新建时：累计亏损达到 X 后不再建议投注"_s},
        {u"--take-profit"_s, u"Y"_s, u"新建时：累计盈利达到 Y 后不再建议投注"_s},
        {u"--help"_s, {}, u"显示本说明"_s},
    };
    return table;
}

QString usagetext()
{
    return u"用法：qorvel3d-track 账本.q3db\n"
           "      qorvel3d-track --new 账本.q3db [--type 2|3] [--mode …] [--positions …] [--loss L] [--profit R] [--stake S]\n"
           "                     [--prize P] [--periods N] [--bankroll B] [--stop-loss X] [--take-profit Y]\n"
           "      qorvel3d-track --ledger 账本.q3db --draw 385 [--label 2024001] [--not-bet]\n"
           "      qorvel3d-track --ledger 账本.q3db --import 文件\n"
           "      qorvel3d-track --ledger 账本.q3db --deposit 金额|--withdraw 金额 [--note 说明]\n"
           "      qorvel3d-track --ledger 账本.q3db --status [--json -]\n"
           "      qorvel3d-track --ledger 账本.q3db --undo\n"
           "      qorvel3d-track --ledger 账本.q3db --csv 输出文件\n\n"
           "实战追号账本：每期开奖后记入号码，按主窗口的计划和倍投计划的倍数给出下一期的投注、本金和风险。\n"
           "每一项记录写入磁盘后才打印结果。只给一个文件名时在窗口中打开账本。每个选项也可以写成 --选项=值。\n\n"_s
           + optionlines(optiontable())
           + u"\n退出码：0 完成；1 文件读写失败（包括账本在另一个窗口中打开）或内存不足；2 参数有误。\n"_s;
}

// The options only --new may take: run() rejects any other option given with --new and rejects
// these when --ledger is given.
const QStringList &setupoptions()
{
    static const QStringList names{u"--type"_s,   u"--mode"_s,     u"--positions"_s, u"--loss"_s,
                                   u"--profit"_s, u"--stake"_s,    u"--prize"_s,     u"--periods"_s,
                                   u"--bankroll"_s, u"--stop-loss"_s, u"--take-profit"_s};
    return names;
}

setup setupfrom(const Tgivenoptions &given)
{
    setuprequest r;
    // The index optionchoice() returns is converted to the enum directly, so each word list must
    // follow the enum's order; for --type, "2" is index 0 and "3" index 1.
    r.plan.how.type = planrules::kind(optionchoice(given.values, u"--type"_s, {u"2"_s, u"3"_s}, 0));
    r.plan.how.mode = planrules::mode(optionchoice(given.values, u"--mode"_s, replay::modewords(), 0));
    r.plan.how.positions = history::positions(optionchoice(given.values, u"--positions"_s, replay::positionwords(), 2));
    // Each amount option, with the field a refusal from setupof() may name and the request text it
    // fills; an option not given leaves its text empty so the default applies.
    const struct
    {
        QString option;
        replay::field what;
        QString *into;
    } amounts[] = {{u"--loss"_s, replay::field::loss, &r.plan.loss},
                   {u"--profit"_s, replay::field::profit, &r.plan.profit},
                   {u"--stake"_s, replay::field::stake, &r.plan.stake},
                   {u"--prize"_s, replay::field::prize, &r.plan.prize},
                   {u"--periods"_s, replay::field::periods, &r.plan.periods},
                   {u"--bankroll"_s, replay::field::bankroll, &r.plan.bankroll},
                   {u"--stop-loss"_s, replay::field::loss, &r.stoploss},
                   {u"--take-profit"_s, replay::field::loss, &r.takeprofit}};
    for (const auto &a : amounts) {
        if (!given.has(a.option))
            continue;
        // A blank value is refused here rather than being taken as the default.
        if (given.value(a.option).trimmed().isEmpty())
            throw AppError(a.option + u" 缺少取值"_s);
        *a.into = given.value(a.option);
    }
    const std::variant<setup, replay::refusal> made = setupof(r);
    // A refusal with no field is shown as it stands; one that names a field is put after the first
    // option in amounts that carries that field.
    if (const replay::refusal *no = std::get_if<replay::refusal>(&made)) {
        if (!no->what)
            throw AppError(no->text);
        for (const auto &a : amounts)
            if (a.what == *no->what)
                throw AppError(a.option + u' ' + no->text);
    }
    return std::get<setup>(made);
}

// One action on an open ledger.
int act(Tledger &ledger, const Tgivenoptions &given, FILE *out)
{
    const auto print = [&](const QString &text) {
        printutf8(out, text + u'\n');
        // Said at once: a script reads each accepted entry as it comes.
        fflush(out);
    };
    // --not-bet records a draw on which the proposed bet was not placed. The line printed is the
    // one this entry has just added at the end of the book's lines.
    if (given.has(u"--draw"_s)) {
        entry e;
        e.kind = entrykind::draw;
        e.draw = given.value(u"--draw"_s);
        e.label = given.value(u"--label"_s);
        e.placed = !given.has(u"--not-bet"_s);
        ledger.add(e);
        print(drawline(ledger.book(), ledger.book().lines().back()));
    } else if (given.has(u"--import"_s)) {
        const QString source = given.value(u"--import"_s);
        const QString sourcename = source == u"-"_s ? u"标准输入"_s : source;
        history::parsed read;
        try {
            // Parsed with the ledger's current positions, so a five-digit draw in the file gives
            // the same three digits as a typed --draw.
            read = history::parse(history::readsource(source), {ledger.book().current().how.positions, {}});
        } catch (const AppError &error) {
            throw AppError(sourcename + u"："_s + error.message(), error.kind());
        }
        // A refusal or any bad line rejects the whole source before the first entry is added.
        // Imported draws keep the entry's default placed = true, as if each proposed bet had been
        // placed.
        if (!read.refusal.isEmpty())
            throw AppError(sourcename + u"："_s + read.refusal);
        if (read.badcount > 0)
            throw AppError(sourcename + u"："_s + history::describebad(read).join(u'\n'));
        for (qint64 k = 0; k < read.history.size(); ++k) {
            entry e;
            e.kind = entrykind::draw;
            e.draw = read.history.draw(k);
            e.label = read.history.label(k);
            ledger.add(e);
            print(drawline(ledger.book(), ledger.book().lines().back()));
        }
    } else if (given.has(u"--deposit"_s) || given.has(u"--withdraw"_s)) {
        const bool deposit = given.has(u"--deposit"_s);
        const QString option = deposit ? u"--deposit"_s : u"--withdraw"_s;
        // moneyof() gives none for text it cannot read; zero and negative amounts are refused with
        // the same message.
        const std::optional<qint64> amount = replay::moneyof(given.value(option));
        if (!amount || *amount <= 0)
            throw AppError(option + u" 必须是大于0的整数"_s);
        entry e;
        e.kind = deposit ? entrykind::deposit : entrykind::withdrawal;
        e.amount = *amount;
        e.note = given.value(u"--note"_s);
        ledger.add(e);
        print(kindtext(e.kind) + replay::moneytext(e.amount) + u"，现有本金"_s
              + replay::moneytext(*ledger.book().money()));
    } else if (given.has(u"--undo"_s)) {
        // undo() hands back the entry it undid. Its draw is named only when it has one, and the
        // line ends with what nextline() gives for the book after the undo.
        const entry &undone = ledger.undo();
        print(u"已撤销："_s + kindtext(undone.kind) + (undone.draw.isEmpty() ? QString() : u' ' + undone.draw)
              + u"；"_s + nextline(ledger.book()));
    } else if (given.has(u"--csv"_s)) {
        exportlines(given.value(u"--csv"_s), csvlines(ledger.book()));
    }
    // --status can follow any action, so "--draw 385 --status" prints the draw's line and then the
    // status. With "--json -", only the JSON goes to out; with a file name, the text is printed
    // and the JSON is written to that file.
    if (given.has(u"--status"_s)) {
        const QString json = given.value(u"--json"_s);
        if (json == u"-"_s) {
            const QByteArray bytes = statusjson(ledger.book());
            fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        } else {
            print(statuslines(ledger.book()).join(u'\n'));
            if (!json.isEmpty())
                exportbytes(json, statusjson(ledger.book()));
        }
    }
    return 0;
}

int run(const QStringList &args, FILE *out)
{
    // Looked for before readoptions(), so help works next to arguments that would not parse.
    if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
        printutf8(out, usagetext());
        return 0;
    }
    const Tgivenoptions given = readoptions(args, optiontable());
    // Positional arguments are refused; a ledger is named only through --new or --ledger.
    if (!given.others.isEmpty())
        throw AppError(u"未知的参数："_s + given.others.first(), errorkind::usage);
    // Each of these needs a name or a number, so a blank value, as in "--ledger=", is refused
    // instead of counting as given.
    for (const QString &name : {u"--new"_s, u"--ledger"_s, u"--csv"_s, u"--json"_s, u"--import"_s, u"--draw"_s})
        if (given.has(name) && given.value(name).trimmed().isEmpty())
            throw AppError(u"参数 "_s + name + u" 缺少取值"_s);
    // Exactly one of the two must be given: both or neither is a usage error.
    if (given.has(u"--new"_s) == given.has(u"--ledger"_s))
        throw AppError(u"请给出 --new 新账本 或 --ledger 账本 中的一个"_s, errorkind::usage);

    if (given.has(u"--new"_s)) {
        for (const QString &name : given.values.keys())
            if (name != u"--new"_s && !setupoptions().contains(name))
                throw AppError(name + u" 不能与 --new 一起用"_s);
        // setupfrom() runs before create() is called, so a refused setup creates no file.
        const Tledger ledger = Tledger::create(given.value(u"--new"_s), setupfrom(given));
        printutf8(out, u"已新建账本"_s + ledger.path() + u"：" + setuptext(ledger.book().current()) + u'\n');
        printutf8(out, nextline(ledger.book()) + u'\n');
        return 0;
    }
    for (const QString &name : setupoptions())
        if (given.has(name))
            throw AppError(name + u" 只在新建账本时用（--new）"_s);
    // At most one action per run; --status may come alone or after one of them, and having neither
    // is a usage error.
    const QStringList actions{u"--draw"_s, u"--import"_s, u"--deposit"_s, u"--withdraw"_s, u"--undo"_s, u"--csv"_s};
    int count = 0;
    for (const QString &name : actions)
        count += given.has(name) ? 1 : 0;
    if (count > 1)
        throw AppError(u"一次只能做一件事："_s + actions.join(u"、"_s));
    if (count == 0 && !given.has(u"--status"_s))
        throw AppError(u"请给出要做的事：--draw、--import、--deposit、--withdraw、--undo、--csv 或 --status"_s,
                       errorkind::usage);
    // Options that only qualify an action are refused without that action rather than being
    // ignored.
    for (const QString &name : {u"--label"_s, u"--not-bet"_s})
        if (given.has(name) && !given.has(u"--draw"_s))
            throw AppError(name + u" 只能与 --draw 一起用"_s);
    if (given.has(u"--note"_s) && !given.has(u"--deposit"_s) && !given.has(u"--withdraw"_s))
        throw AppError(u"--note 只能与 --deposit 或 --withdraw 一起用"_s);
    if (given.has(u"--json"_s) && !given.has(u"--status"_s))
        throw AppError(u"--json 只能与 --status 一起用"_s);
    // CSV goes only to a file: "-" is not read as standard output here, unlike with --json.
    if (given.has(u"--csv"_s) && given.value(u"--csv"_s) == u"-"_s)
        throw AppError(u"--csv 需要一个文件名"_s);

    // Opened only once every check has passed.
    Tledger ledger = Tledger::open(given.value(u"--ledger"_s));
    return act(ledger, given, out);
}

} // namespace

int commandline(const QStringList &args, FILE *out, FILE *err)
{
    return runcommandline(u"qorvel3d-track"_s, usagetext, [&] { return run(args, out); }, out, err);
}

} // namespace track
