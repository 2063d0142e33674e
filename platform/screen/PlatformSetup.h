#pragma once

// Settings that must be made before the application object exists.
namespace PlatformSetup {

// The program draws its zoom rectangles through X11, so on a Wayland session
// it runs through XWayland: when WAYLAND_DISPLAY is set and QT_QPA_PLATFORM is
// not, sets QT_QPA_PLATFORM to "xcb". A platform the user chose is kept.
void beforeApplication();

} // namespace PlatformSetup
