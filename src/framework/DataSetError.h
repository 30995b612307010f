#pragma once

#include "core/Exceptions.h"

// A refused data-set operation: writing outside edit mode, a read-only field,
// a value too long for its field, an unknown field name. It reaches the user
// like every other failure, with its message.
class DataSetError : public Exception {
public:
    explicit DataSetError(const QString& message) : Exception(message) {}
};
