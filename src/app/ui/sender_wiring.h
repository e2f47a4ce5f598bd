#pragma once

#include "engine/engine_approval_prompt.h"

#include <QHash>
#include <QObject>

namespace dravnel {

class EngineThread;
class Sharing;
class UiBridge;

// The window's side of the sender: the home screens' shares go to the sender on the engine's
// thread, and what comes back decides the window (the Share page, or a snack bar saying why
// not); the engine's approval requests become "Request from receiver" dialogs whose answers go
// back to it.
class SenderWiring : public QObject {
    Q_OBJECT
public:
    SenderWiring(UiBridge& ui, Sharing& sharing, QObject* parent = nullptr);
    ~SenderWiring() override;

    // Starts working with the engine and its approval prompt (which lives on the engine's
    // thread and is only reached there).
    void attach(EngineThread& engine, EngineApprovalPrompt& prompt);

    // Shows the dialog of request `question.key`.
    void open(const ApprovalQuestion& question);
    // Closes the dialog of request `key`, whose answer is no longer wanted.
    void withdraw(int key);

private:
    UiBridge& m_ui;
    Sharing& m_sharing;
    EngineThread* m_engine = nullptr;
    EngineApprovalPrompt* m_prompt = nullptr;
    QHash<int, int> m_dialogs; // request key -> dialog id
};

} // namespace dravnel
