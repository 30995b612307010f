#pragma once

#include <QString>
#include <stdexcept>

// A refused data-set operation: writing outside edit mode, a read-only field,
// a value too long for its field, an unknown field name.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};
