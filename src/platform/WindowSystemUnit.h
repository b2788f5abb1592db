#pragma once

// Which window system the program's display runs on, by the platform plugin Qt chose ("xcb" for
// X11; "wayland" or one of its variants, such as "wayland-egl"). Both false before the application
// object exists and on the other systems.
bool OnX11();
bool OnWayland();
