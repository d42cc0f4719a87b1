/*
 * Stores the message together with the UTF-8 copy that what() returns, and maps error kinds to
 * exit statuses: input and usage give 2, io and memory give 1.
 */
#include "toolkit/apperror.h"

AppError::AppError(QString message, errorkind kind)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_kind(kind)
{
}

int exitstatus(errorkind kind)
{
    switch (kind) {
    case errorkind::input:
    case errorkind::usage:
        return 2;
    case errorkind::io:
    case errorkind::memory:
        break;
    }
    return 1;
}
