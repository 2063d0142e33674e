#pragma once

#include "Exception.h"

// Raised for a file that cannot be opened, read or written.
class EInOutError : public Exception
{
public:
    using Exception::Exception;
};
