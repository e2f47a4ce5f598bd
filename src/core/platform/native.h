#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <optional>

// What the system offers below Qt, one implementation per system (posix/, windows/, dummy/;
// CMakeLists.txt picks the folder). Everything else in the program stays free of system calls.
namespace dravnel::native {

enum class LockOutcome { Taken, HeldElsewhere, Failed };
struct FileLockResult {
    LockOutcome outcome = LockOutcome::Failed;
    QString failure; // the system's reason, when Failed
};

// Takes an exclusive lock on the whole open file without waiting; closing the file gives it back.
FileLockResult lockExclusively(QFile& file);

// Asks the system to put the file's written contents on disk.
void syncToDisk(QFile& file);

// The path as the standard library's file functions take it on this system.
std::filesystem::path filesystemPath(const QString& path);

// Raises the process's limit of open files as far as the system allows and returns the limit now
// in force; nullopt when the system sets none.
std::optional<qint64> raiseOpenFileLimit();

// How many files the process has open, where the system can tell.
std::optional<qint64> openFileCount();

enum class StandardStream { Input, Output, Error };

// Whether the stream is a terminal (a console on Windows) rather than a file or a pipe.
bool isTerminal(StandardStream stream);

// The width in columns of the terminal the stream writes to; nullopt when it is not a terminal
// or the system cannot tell.
std::optional<int> terminalColumns(StandardStream stream);

} // namespace dravnel::native
