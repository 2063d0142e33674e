#pragma once

#include "Exception.h"

// Raised for a lesson source that cannot be read or turned into a table:
// the message names the file, the line where it helps, and the fault.
class ELessonSourceError : public Exception
{
public:
    using Exception::Exception;
};
