#pragma once

#include <Qt>

// A mouse button as the controls' mouse operations name it.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The Qt button of a TMouseButton.
constexpr Qt::MouseButton toQtButton(TMouseButton button)
{
    switch (button) {
    case mbLeft: return Qt::LeftButton;
    case mbRight: return Qt::RightButton;
    case mbMiddle: return Qt::MiddleButton;
    }
    return Qt::NoButton;
}
