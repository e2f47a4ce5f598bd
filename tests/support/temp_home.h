#pragma once

#include <QString>
#include <QTemporaryDir>

namespace dravnel::test {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so
// no test ever reads or writes the developer's real home.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

} // namespace dravnel::test
