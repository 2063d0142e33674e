/*
 * Holds the interface's destructor; the formats themselves come from its subclasses.
 */
#include "ListBoxRowFormats.h"

ListBoxRowFormats::~ListBoxRowFormats() = default;
