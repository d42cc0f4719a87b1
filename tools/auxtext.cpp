// qorvel3d-auxtext: writes the producer text files beside the program, one
// enciphered hex line per text, and reads them back.
#include "cipher/Des.h"
#include "cipher/auxfilekey.h"
#include "toolkit/apperror.h"
#include "toolkit/gbk.h"
#include "toolkit/options.h"
#include "toolkit/outofmemory.h"
#include "toolkit/textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Built once on first call; readoptions() parses against it and synopsis() and optionlines()
// describe it, so an option added here is both accepted and listed in the usage text.
const QList<optionentry> &optiontable()
{
    static const QList<optionentry> table{
        {u"--key"_s, u"K"_s, u"用这个密钥代替程序的密钥"_s},
        {u"--decipher"_s, {}, u"把这样的文件解密回 UTF-8 文本行"_s},
        {u"--help"_s, {}, u"显示本说明"_s},
    };
    return table;
}

QString usagetext()
{
    return synopsis(u"用法：qorvel3d-auxtext"_s, optiontable()) + u" [输入文件 [输出文件]]\n\n"_s
           + u"加密（默认）：读入 UTF-8 文本，每行转为 GBK，用程序的密钥（或 --key K）以 DES 加密，\n"
             "每行写出一行大写十六进制，以 CR LF 结尾。解密时输出的每行也都以 CR LF 结尾。\n"
             "省略文件名时读标准输入、写标准输出。每个选项也可以写成 --选项=值。\n\n"_s
           + optionlines(optiontable())
           + u"\n出错时（文件打不开、文本含有 GBK 无法表示的字符、某行不是十六进制或其长度不是 16 的倍数）\n"
             "给出行号，退出码为 1；参数有误时退出码为 2。\n"_s;
}

// A file error, with the file it is about.
[[noreturn]] void rethrowfor(const QString &path, const AppError &error)
{
    throw AppError(path + u"："_s + error.message());
}

// An empty path stands for standard input and is passed on as "-"; an error there is rethrown
// unchanged because there is no file name to put in front of it.
Ttextreader openinput(const QString &path)
{
    try {
        return Ttextreader(readinput(path.isEmpty() ? u"-"_s : path));
    } catch (const AppError &error) {
        if (path.isEmpty())
            throw;
        rethrowfor(path, error);
    }
}

// An empty path means standard output. For a named file, savelines() either returns or its error
// is rethrown with the path, so control reaches the stdout branch only when no path was given.
void writeoutput(const QString &path, const QList<QByteArray> &lines)
{
    if (!path.isEmpty()) {
        try {
            return savelines(path, lines);
        } catch (const AppError &error) {
            rethrowfor(path, error);
        }
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw AppError(u"无法写标准输出"_s);
    writelines(out, lines);
}

} // namespace

namespace {

int run(int argc, char *argv[])
{
    binarystandardstreams();
    // The arguments as the system has them: Windows hands argv over in the ANSI
    // code page, where a Chinese file name may not fit.
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Checked before parsing, so help is printed even when the other arguments are wrong.
    if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
        printutf8(stdout, usagetext());
        return 0;
    }
    Tgivenoptions given;
    try {
        given = readoptions(args.mid(1), optiontable());
        // More than two names is a usage error: the handler below then appends the usage text and
        // returns the status exitstatus() gives that kind.
        if (given.others.size() > 2)
            throw AppError(u"最多给两个文件"_s, errorkind::usage);
    } catch (const AppError &error) {
        printutf8(stderr, u"qorvel3d-auxtext: "_s + error.message() + u'\n'
                              + (error.kind() == errorkind::usage ? u"\n"_s + usagetext() : QString()));
        return exitstatus(error.kind());
    }
    // The key as a Linux shell hands it over.
    const QByteArray key = given.has(u"--key"_s) ? given.value(u"--key"_s).toUtf8() : QByteArray(auxfilekey);
    const bool decipher = given.has(u"--decipher"_s);
    QStringList files;
    for (const QString &file : given.others)
        files.append(file == u"-"_s ? QString() : file);
    const QString input = files.value(0), output = files.value(1);

    // Counts the lines read so far; it is set back to 0 before writing, so an output error is
    // reported without a line number.
    int lineno = 0;
    try {
        Ttextreader reader = openinput(input);
        QList<QByteArray> lines;
        while (!reader.atend()) {
            const QByteArray line = reader.readline();
            ++lineno;
            if (decipher) {
                // Deciphering undoes enciphering: hex to DES plaintext, read as GBK, written as
                // UTF-8. Enciphering turns the UTF-8 line into GBK bytes and then into the hex of
                // their DES ciphertext.
                const QByteArray text = Des::decipherfromhex(line, key);
                // The cipher passes over a partial block; a file of ours never has one.
                if (line.size() % 16 != 0)
                    throw AppError(u"长度%1不是16的倍数，不是完整的密文"_s.arg(line.size()));
                lines.append(gbk::decode(text).toUtf8());
            }
            else
                lines.append(Des::enciphertohex(gbk::encode(QString::fromUtf8(line)), key));
        }
        lineno = 0;
        writeoutput(output, lines);
    } catch (const AppError &error) {
        // For example, a bad third line is reported as "第3行：" followed by the message.
        const QString where = lineno > 0 ? u"第%1行："_s.arg(lineno) : QString();
        printutf8(stderr, u"qorvel3d-auxtext: "_s + where + error.message() + u'\n');
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return runwithmemoryguard(stderr, [&] { return run(argc, argv); });
}
