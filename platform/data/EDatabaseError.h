#pragma once

#include "Exception.h"

// Raised for the table engine: a table that cannot be opened or read, a missing field.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};
