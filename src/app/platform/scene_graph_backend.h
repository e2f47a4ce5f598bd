#pragma once

namespace dravnel {

// Draws the window with Qt Quick's software renderer when the only OpenGL there is rasterises
// on the CPU (Mesa's llvmpipe or softpipe in a virtual machine, over a remote desktop, on Xvfb):
// such a rasteriser costs several times the CPU of the software renderer for the same frames.
// Where there is plainly no graphics device (Linux without a render node) it decides without
// loading an OpenGL driver. A renderer chosen by the person (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is
// left alone. Call it after the application object is made and before the first window.
void chooseSceneGraphBackend();

} // namespace dravnel
