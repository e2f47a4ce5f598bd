#include "platform/scene_graph_backend.h"

#include "ui/ui_logging.h"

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
    const QByteArray renderer = openGlRenderer();
    if (!isSoftwareRasteriser(renderer))
        return;
    qCInfo(lcUi).noquote() << "OpenGL is rasterised on the CPU (" + QString::fromLatin1(renderer) +
                                  "): drawing with the software renderer";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace dravnel
