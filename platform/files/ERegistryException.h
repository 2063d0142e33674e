#pragma once

#include "Exception.h"

// Raised when the settings store cannot be read or written, or holds a value
// that is not text where text is expected.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};
