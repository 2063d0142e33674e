/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "ListBoxMarks.h"

ListBoxMarks::~ListBoxMarks() = default;
