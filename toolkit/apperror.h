// The program's one error type: a failure that a handler does not handle itself.
// It carries its message, which the guard shows in the error box, and its kind,
// which decides a command line's exit status.
#pragma once

#include <QString>
#include <exception>

enum class errorkind
{
    input,  // what the user gave: a value, an option, a file's content
    usage,  // an option the program does not know: the usage follows the message
    io,     // a file or a stream that cannot be read or written
    memory, // memory ran out
};

// The exit status of a command line that stops with an error of this kind.
int exitstatus(errorkind kind);

class AppError : public std::exception
{
public:
    explicit AppError(QString message, errorkind kind = errorkind::input);
    const QString &message() const noexcept { return m_message; }
    errorkind kind() const noexcept { return m_kind; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    errorkind m_kind;
};
