#include "platform/scene_graph_backend.h"

#include "ui/ui_logging.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace dravnel {

namespace {

// The renderer string of the default OpenGL context, or empty when there is none.
QByteArray openGlRenderer() {
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

// Where the answer is plain without asking OpenGL, which would load the driver (tens of
// megabytes once loaded): Mesa told to draw in software, or no graphics device to draw with.
bool surelySoftware() {
    if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0)
        return true;
#ifdef Q_OS_LINUX
    const bool renderNode =
        !QDir(QStringLiteral("/dev/dri"))
             .entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files)
             .isEmpty();
    return !renderNode && !QFileInfo::exists(QStringLiteral("/dev/nvidia0"));
#else
    return false;
#endif
}

bool isSoftwareRasteriser(const QByteArray& renderer) {
    for (const char* known : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer.contains(known))
            return true;
    }
    return false;
}

} // namespace

void chooseSceneGraphBackend() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (surelySoftware()) {
        qCInfo(lcUi) << "No graphics device to draw with: drawing with the software renderer";
    } else {
        const QByteArray renderer = openGlRenderer();
        if (!isSoftwareRasteriser(renderer))
            return;
        qCInfo(lcUi).noquote() << "OpenGL is rasterised on the CPU (" +
                                      QString::fromLatin1(renderer) +
                                      "): drawing with the software renderer";
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace dravnel
