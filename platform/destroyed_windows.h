// A top-level window that another program destroys on an X11 desktop (as window-closing tools do)
// would leave the program running with no window at all. Once watched, such a window's widget is
// deleted as well, so that its owner's destruction runs as for any other close (Dialog: OnDestroy,
// and a modal run ends).
#pragma once

namespace platform {

// Starts the watch for the whole application; needs a QCoreApplication. Calling it again does
// nothing. Off X11 it has no effect.
void WatchForDestroyedWindows();

}  // namespace platform
