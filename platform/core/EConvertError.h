#pragma once

#include "Exception.h"

// Raised for a text that is not a number of the kind asked for.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
