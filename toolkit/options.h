// A program's options in one table: the parsing, its checks and the usage text
// all come from it. "--opt value" and "--opt=value" are one option.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

struct optionentry
{
    QString name;          // "--text"
    QString value;         // what it takes, as the usage shows it ("文件", "2|3"); empty for a flag
    QString help;          // its description, lines parted by '\n'
    bool required = false; // shown without brackets in the synopsis
};

struct Tgivenoptions
{
    QMap<QString, QString> values; // each option given, once; a flag with an empty value
    QStringList others;            // the arguments that are no option, in order ("-" among them)

    bool has(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

// Fails with an AppError: of kind usage on an unknown option; of kind input on a
// repeated option, a missing value, or an option where a value should be
// ("--type --mode bigsmall").
Tgivenoptions readoptions(const QStringList &args, const QList<optionentry> &table);

// The index of the word an option was given as, the fallback when it was not
// given; fails naming the words it allows ("--mode 只能是 oddeven、bigsmall").
int optionchoice(const QMap<QString, QString> &given, const QString &name, const QStringList &words, int fallback);

// "[--type 2|3] [--mode …]" after `lead`, wrapped before `width` characters
// under the first option.
QString synopsis(const QString &lead, const QList<optionentry> &table, int width = 110);

// "  --text 文件        开奖历史…", one option a line, descriptions aligned.
QString optionlines(const QList<optionentry> &table);

// A command line's work run to its exit status: an AppError is printed after the
// program's name ("qorvel3d-track: …"), followed by the usage for an unknown
// option, and its kind gives the status; memory running out is said as such, and
// standard output that cannot be written is exit 1.
int runcommandline(const QString &program, const std::function<QString()> &usage, const std::function<int()> &work,
                   FILE *out, FILE *err);
