#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>

namespace dravnel {

// The process's standard input, read without blocking the event loop: what arrives comes as
// `received`, the end of input (or a failure to read it) as `ended`, once. Input is read only
// while enabled, so what nobody has asked for yet stays unread. Implemented per system.
class StandardInput : public QObject {
    Q_OBJECT
public:
    explicit StandardInput(QObject* parent = nullptr);
    ~StandardInput() override;

    // False when the process was started without a standard input.
    bool isOpen() const;
    void setEnabled(bool enabled);

Q_SIGNALS:
    void received(const QByteArray& data);
    void ended();

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};

} // namespace dravnel
