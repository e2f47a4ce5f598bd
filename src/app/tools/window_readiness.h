#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class QQuickItem;
class QQuickWindow;

namespace dravnel {

// Tells when a window shows a settled state: the window at its size, the page stack idle, no
// dialog or sheet on its way in or out, no picture loading, every playing animation loaded at its
// size, the caller's own conditions met, and everything but the animations still over successive
// pictures (so transitions, colour changes and slides have finished).
//
// For a picture, the playing animations are then held at their middle frame until the whole
// window stands still, so pictures of one state come out alike from run to run; resume() lets
// them play on.
class WindowReadiness {
public:
    explicit WindowReadiness(QQuickWindow& window);
    ~WindowReadiness();

    // A new state is on its way: pictures taken so far count no more. `size` is the size the
    // window must have (empty: any); `conditions` gives what the caller still waits for, or an
    // empty text once it holds. `forPicture`: hold the animations for a picture.
    void expect(QSize size, std::function<QString()> conditions = {}, bool forPicture = false);

    // One look at the window: the picture once it has settled; else a null image, with what it
    // still waits for in `waitingFor`.
    QImage look(QString* waitingFor);

    // Lets the animations held for the picture play on.
    void resume();

private:
    QString unsettled() const;
    QList<QQuickItem*> playingAnimations() const;
    QList<QRect> animatedAreas(const QImage& picture, bool withAnimations) const;
    QRect visibleArea(const QQuickItem& item, const QImage& picture) const;
    void holdAnimations(const QImage& picture);
    QString heldFramesShown(const QImage& picture);
    void forget();

    QQuickWindow& m_window;
    QSize m_size;
    std::function<QString()> m_conditions;
    bool m_forPicture = false;
    QImage m_previous;
    int m_stillPairs = 0;
    struct Held {
        QPointer<QQuickItem> animation;
        bool drawn; // something of it could be seen when it was held
    };
    QList<Held> m_held;
};

} // namespace dravnel
