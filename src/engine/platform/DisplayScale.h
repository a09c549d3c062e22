#pragma once

namespace engine {

// The scale the desktop asks of programs on X11, where SDL knows none: GDK_SCALE when set, else
// the Xft.dpi resource of the X server (192 is 2x), else 1. Other video drivers report hi-DPI
// themselves (a drawable larger than the window), and get 1 here.
float X11DesktopScale();

}  // namespace engine
