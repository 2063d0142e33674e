#pragma once

#include "Velto_Panel.h"

#include <QFont>
#include <QImage>

// The settings the main window gives each of its four panels.
inline void applyMainWindowSettings(TVeltoPanel *p, int jumpButtonSize = 12,
                                    TVeltoPanel::TJumpGryps gryps = TVeltoPanel::jgNone)
{
    p->setBorderWidth(16);
    p->setBorderHeight(16);
    p->setWhatToMove(TVeltoPanel::wmSelf);
    p->setMouseButtonMove(mbLeft);
    p->setColorHI(clBtnHighlight);
    p->setColorLO(clBtnShadow);
    p->setButtonAlign(alTop);
    p->setCornerDimension(30);
    p->setCornerColor(clAppWorkSpace);
    p->setMaxWidth(0);
    p->setMaxHeight(0);
    p->setMinWidth(0);
    p->setMinHeight(0);
    p->setAllow(TVeltoPanel::TAllow(TVeltoPanel::Down | TVeltoPanel::MoveX | TVeltoPanel::MoveY
                                    | TVeltoPanel::ResizeX | TVeltoPanel::ResizeY));
    p->setWhatShow(TVeltoPanel::TShow(TVeltoPanel::AtMovingTime | TVeltoPanel::ResizeButton
                                      | TVeltoPanel::JumpButton | TVeltoPanel::MenuButton));
    p->setJumpButtonPosition(TVeltoPanel::jpBottomLeft);
    p->setJumpButtonParent(TVeltoPanel::jtClientArea);
    p->setJumpButtonLeft(0);
    p->setJumpButtonTop(0);
    p->setJumpButtonColor(clAppWorkSpace);
    p->setPopupMenuAlign(TVeltoPanel::maTop);
    p->setPopupMenuPosition(TVeltoPanel::mpLeft);
    p->setPopupMenuSize(10);
    p->setPopupMenuColor(clAppWorkSpace);
    p->setBitmapParent(TVeltoPanel::jtClientArea);
    p->setButtonStyle(TVeltoPanel::bsStandard);
    p->setFlat97Color(clGrayText);
    p->setJumpButtonSize(jumpButtonSize);
    p->setJumpGryps(gryps);
}

// The main window's background: 1 x 60, red 253 and blue 1 in every row,
// green rising evenly from 2 at the top to 248 at the bottom.
inline QImage backgroundPicture()
{
    QImage image(1, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
        image.setPixel(0, y, qRgb(253, 2 + (246 * y) / 59, 1));
    return image;
}

// "MS Sans Serif" of 11 pixels, as the desktop shows it.
inline QFont captionFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    return font;
}

// Distinct plain colours, so that every pixel tells which part drew it.
namespace probe {
constexpr TColor light = 0x00F0F0F0; // ColorHI
constexpr TColor dark = 0x00404040;  // ColorLO
constexpr TColor face = 0x00C08040;  // Color
constexpr TColor corner = 0x000000C0;
constexpr TColor jump = 0x0000C000;
constexpr TColor menu = 0x00C00000;
constexpr TColor flat = 0x00808000;
} // namespace probe

inline void applyProbeColours(TVeltoPanel *p)
{
    p->setColorHI(probe::light);
    p->setColorLO(probe::dark);
    p->setColor(probe::face);
    p->setCornerColor(probe::corner);
    p->setJumpButtonColor(probe::jump);
    p->setPopupMenuColor(probe::menu);
    p->setFlat97Color(probe::flat);
}

inline QString nameOf(TColor c)
{
    return ColorToQColor(c).name();
}

inline QImage renderPanel(QWidget *w)
{
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}
