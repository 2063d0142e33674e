#pragma once

#include "TCustomMemo.h"

// The plain, editable memo (the notes editor).
class TMemo : public TCustomMemo
{
    Q_OBJECT
public:
    using TCustomMemo::TCustomMemo;
};
