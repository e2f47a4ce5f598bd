#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace dravnel {

// One receiver's access request, waiting for the sending user's decision. The prompt answers it
// once; later answers are ignored. When the receiver goes away first, abandoned() tells the
// prompt to close its dialog; an answer given after that reaches no one.
class ApprovalRequest : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString receiverName READ receiverName CONSTANT)
    Q_PROPERTY(QString receiverOs READ receiverOs CONSTANT)
    Q_PROPERTY(QString receiverAddress READ receiverAddress CONSTANT)
    Q_PROPERTY(bool isRawText READ isRawText CONSTANT)
    Q_PROPERTY(bool isUpload READ isUpload CONSTANT)
    Q_PROPERTY(bool isAbandoned READ isAbandoned NOTIFY abandoned)
public:
    ApprovalRequest(QString receiverName, QString receiverOs,
                    std::function<void(bool accepted)> onAnswer);
    // A request dropped without an answer counts as denied, like a dialog dismissed.
    ~ApprovalRequest() override;

    QString receiverName() const { return m_name; }
    QString receiverOs() const { return m_os; }
    // The address the request came from, which the receiver cannot choose as it can its name;
    // empty when unknown.
    QString receiverAddress() const { return m_address; }
    // The share is a text, so the prompt asks about "text" rather than "files".
    bool isRawText() const { return m_isRawText; }
    // Set by the sender before the prompt sees the request.
    void setOrigin(const QString& address, bool isRawText) {
        m_address = address;
        m_isRawText = isRawText;
    }
    // The visitor asks to send files to this computer (the upload page), not to receive any.
    bool isUpload() const { return m_isUpload; }
    void setUpload(bool isUpload) { m_isUpload = isUpload; }
    // "files", or "text" for a text share: what the receiver asks for.
    QString whatIsShared() const {
        return m_isRawText ? QStringLiteral("text") : QStringLiteral("files");
    }
    bool isAnswered() const { return m_answered; }
    bool isAbandoned() const { return m_abandoned; }

    Q_INVOKABLE void answer(bool accepted);
    // Called by the sender when the receiver has gone.
    void abandon();

Q_SIGNALS:
    void abandoned();
    void answered(bool accepted);

private:
    QString m_name;
    QString m_os;
    QString m_address;
    bool m_isRawText = false;
    bool m_isUpload = false;
    std::function<void(bool)> m_onAnswer;
    bool m_answered = false;
    bool m_abandoned = false;
};

using ApprovalRequestPtr = std::shared_ptr<ApprovalRequest>;

} // namespace dravnel
