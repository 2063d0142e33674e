/*
 * Converts between the stored colour number and QColor, looking system colours up in the current
 * palette at each call.
 */
#include "TColor.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColorToQColor(TColor color)
{
    if ((color & clSystemColor) == 0) {
        const auto v = std::uint32_t(color);
        // Red is the low byte: clYellow, 0x00FFFF, gives red 255, green 255 and blue 0.
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clWindowText: return palette.color(QPalette::Active, QPalette::WindowText);
    case clWindow: return palette.color(QPalette::Active, QPalette::Base);
    case clBtnFace: return palette.color(QPalette::Active, QPalette::Button);
    case clBtnShadow: return palette.color(QPalette::Active, QPalette::Dark);
    // Grey text is the one colour taken from the disabled group.
    case clGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnText: return palette.color(QPalette::Active, QPalette::ButtonText);
    case clBtnHighlight: return palette.color(QPalette::Active, QPalette::Light);
    // The desktop has no role for the workspace behind documents; a mid shade
    // of the button face is what desktops use there.
    case clAppWorkSpace: return palette.color(QPalette::Active, QPalette::Mid);
    // A system index without a case here gets the window background.
    default: return palette.color(QPalette::Active, QPalette::Window);
    }
}

TColor QColorToColor(const QColor &color)
{
    // Red 255, green 128, blue 0 gives 0x0080FF. The high bit stays clear, so the result is never
    // taken for a system colour.
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}
