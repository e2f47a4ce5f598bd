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
            m_engine.reset();
            // The relay and anything else left in the mailbox go with it, on their thread.
            delete m_engineMailbox;
            m_engineMailbox = nullptr;
            m_relay = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void EngineThread::post(std::function<void(TransferEngine&)> work) {
    QMetaObject::invokeMethod(
        m_engineMailbox, [this, work = std::move(work)] { work(*m_engine); },
        Qt::QueuedConnection);
}

void EngineThread::runAndWait(const std::function<void(TransferEngine&)>& work) {
    if (QThread::currentThread() == &m_thread) {
        work(*m_engine);
        return;
    }
    QMetaObject::invokeMethod(
        m_engineMailbox, [this, &work] { work(*m_engine); }, Qt::BlockingQueuedConnection);
}

} // namespace dravnel
