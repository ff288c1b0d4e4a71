#pragma once

namespace tolvar::ui
{
// Asks the host application to quit. Only macOS hosts need it (the shared NSApplication is sent
// terminate:); elsewhere it does nothing.
void requestHostQuit();
} // namespace tolvar::ui
