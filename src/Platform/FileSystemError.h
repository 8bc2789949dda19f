#pragma once

#include <QString>

#include <exception>
#include <string>

namespace tarrowin {

// The failure of a file-system call: the errno value it left (0 when the failure is not a system error) and
// a description for the user and the log.
class FileSystemError : public std::exception {
public:
    FileSystemError(int code, QString description);

    // The error of a failed system call: the code and its strerror text, optionally about a path.
    static FileSystemError fromErrno(int code, const QString& path = {});

    int code() const { return m_code; }
    const QString& localizedDescription() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    QString m_description;
    std::string m_what;
};

} // namespace tarrowin
