/*
 * Parses arguments against a table of option entries and formats the usage synopsis and help lines
 * for a terminal. It also runs a command line's work, turning AppError and running out of memory
 * into a message on the error stream and an exit status. optionchoice maps a parsed value to its
 * index in a word list.
 */
#include "toolkit/options.h"

#include "toolkit/apperror.h"
#include "toolkit/textfile.h"

#include <algorithm>
#include <cerrno>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace {

const optionentry *find(const QList<optionentry> &table, QStringView name)
{
    for (const optionentry &entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The width a terminal gives a text: two columns for a Chinese character.
int columns(QStringView text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

} // namespace

Tgivenoptions readoptions(const QStringList &args, const QList<optionentry> &table)
{
    Tgivenoptions given;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A lone "-" and every argument not starting with '-' are kept, in order, in others.
        if (!arg.startsWith(u'-') || arg == u"-"_s) {
            given.others.append(arg);
            continue;
        }
        QString name = arg, value;
        const qsizetype equals = arg.indexOf(u'=');
        // Only double-dash arguments split at '=': "--mode=x" gives "--mode" and "x", while "-m=x"
        // is looked up whole.
        const bool inline_ = arg.startsWith(u"--"_s) && equals > 0;
        if (inline_) {
            name.truncate(equals);
            value = arg.mid(equals + 1);
        }
        const optionentry *entry = find(table, name);
        if (!entry)
            throw AppError(u"未知的参数："_s + arg, errorkind::usage);
        if (!entry->value.isEmpty() && !inline_) {
            // "--type --mode bigsmall": the next option is no value.
            if (i + 1 >= args.size() || find(table, args[i + 1].section(u'=', 0, 0)))
                throw AppError(u"参数 "_s + name + u" 缺少取值"_s);
            value = args[++i];
        }
        // Names are compared as written, so "--mode=a" together with "--mode b" counts as given
        // twice.
        if (given.values.contains(name))
            throw AppError(u"参数 "_s + name + u" 给了不止一次"_s);
        given.values.insert(name, value);
    }
    return given;
}

QString synopsis(const QString &lead, const QList<optionentry> &table, int width)
{
    QString text = lead, line = lead;
    const QString indent(columns(lead) + 1, u' ');
    for (const optionentry &entry : table) {
        QString part = entry.value.isEmpty() ? entry.name : entry.name + u' ' + entry.value;
        if (!entry.required)
            part = u'[' + part + u']';
        // A part that would pass the width starts an indented new line. The exception is the first
        // part after the lead, which stays on the lead's line even when it is too long.
        if (columns(line) + 1 + columns(part) > width && line != lead) {
            text += u'\n' + indent;
            line = indent;
        } else if (line != lead || !lead.endsWith(u' ')) {
            text += u' ';
            line += u' ';
        }
        text += part;
        line += part;
    }
    return text;
}

QString optionlines(const QList<optionentry> &table)
{
    int widest = 0;
    for (const optionentry &entry : table)
        widest = std::max(widest, columns(QString(entry.name + u' ' + entry.value)));
    const QString indent(2 + widest + 2, u' ');
    QString text;
    for (const optionentry &entry : table) {
        const QString head = u"  "_s + (entry.value.isEmpty() ? entry.name : entry.name + u' ' + entry.value);
        const QStringList lines = entry.help.split(u'\n');
        text += head + QString(columns(indent) - columns(head), u' ') + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += indent + lines[i] + u'\n';
    }
    return text;
}

int runcommandline(const QString &program, const std::function<QString()> &usage, const std::function<int()> &work,
                   FILE *out, FILE *err)
{
    int status;
    try {
        status = work();
    } catch (const AppError &error) {
        printutf8(err, program + u": "_s + error.message() + u'\n');
        if (error.kind() == errorkind::usage)
            printutf8(err, u"\n"_s + usage());
        status = exitstatus(error.kind());
    } catch (const std::bad_alloc &) {
        printutf8(err, program + u": 内存不足\n"_s);
        status = exitstatus(errorkind::memory);
    }
    // Standard output can fail too: a full disk, a closed pipe.
    if (fflush(out) != 0 || ferror(out)) {
        const int code = errno;
        printutf8(err, program + u": 无法写入标准输出："_s + fileerrortext(code, u"-"_s) + u'\n');
        return 1;
    }
    return status;
}

int optionchoice(const QMap<QString, QString> &given, const QString &name, const QStringList &words, int fallback)
{
    if (!given.contains(name))
        return fallback;
    // For example, words {a, b} with value "b" give 1; an absent option gives the fallback.
    const qsizetype index = words.indexOf(given[name]);
    if (index < 0)
        throw AppError(name + u" 只能是 "_s + words.join(u"、"_s));
    return int(index);
}
