#include "engine/engine_thread.h"

namespace dravnel {

EngineThread::EngineThread(SetUp setUp)
    : m_windowMailbox(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("engine"));
    m_thread.start();
    m_engineMailbox = new QObject;
    m_engineMailbox->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_engineMailbox,
        [this, &setUp] {
            m_engine = std::make_unique<TransferEngine>();
            m_relay = new StateRelay(m_engine->progress, m_engine->receivers, m_engine->rawText,
                                     m_engineMailbox);
            if (setUp)
                setUp(*m_engine, *m_engineMailbox);
        },
        Qt::BlockingQueuedConnection);
}

EngineThread::~EngineThread() {
    QMetaObject::invokeMethod(
        m_engineMailbox,
        [this] {
            // The relay first: no snapshot may be taken of holders that are going.
            delete m_relay;
            m_relay = nullptr;
            m_engine.reset();
            // The mailbox (and what the program added to it) once this call is over: the
            // thread's end deletes it on the thread.
            m_engineMailbox->deleteLater();
            m_engineMailbox = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void EngineThread::post(std::function<void(TransferEngine&)> work) {
    if (!m_engineMailbox)
        return; // the engine has gone
    QMetaObject::invokeMethod(
        m_engineMailbox, [this, work = std::move(work)] { work(*m_engine); },
        Qt::QueuedConnection);
}

void EngineThread::runAndWait(const std::function<void(TransferEngine&)>& work) {
    Q_ASSERT_X(m_engineMailbox, "EngineThread::call", "the engine has gone");
    if (QThread::currentThread() == &m_thread) {
        work(*m_engine);
        return;
    }
    QMetaObject::invokeMethod(
        m_engineMailbox, [this, &work] { work(*m_engine); }, Qt::BlockingQueuedConnection);
}

} // namespace dravnel
