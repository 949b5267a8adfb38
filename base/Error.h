#pragma once

#include <QString>

#include <exception>

namespace mapovnik::base {

// The one error type of the program. Whatever fails to load or write a file
// throws it; the screen that runs the handler shows message() in the error
// box and skips the rest of that handler.
class Error : public std::exception
{
public:
    explicit Error(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace mapovnik::base
