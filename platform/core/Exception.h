#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every error the program raises. The text is what the default error
// report shows to the user, so it is written for the user: it names the file
// or value at fault and what is wrong with it.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    QString message() const { return m_message; }
    // Rewords the message of an error on its way to the user (the same error,
    // told in the user's terms: a file named by the path the user knows).
    void setMessage(const QString &message);
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
