#pragma once

#include "Exception.h"

// Raised for a list control asked for an index it does not have.
class EListError : public Exception
{
public:
    using Exception::Exception;
};
