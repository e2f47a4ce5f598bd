#pragma once

#include "commands.h"

#include <QString>
#include <variant>

namespace dravnel::cli {

// What a command's arguments ask for: to run, to show the command's help, or nothing because they
// are wrong (the reason, for one line on stderr).
struct HelpWanted {};
struct UsageError {
    QString message;
};
using ParsedArguments = std::variant<Arguments, HelpWanted, UsageError>;

// Splits `arguments` (those after the command's name) by the command's option table. "--"
// ends the options; "--help" or "-h" before it asks for help.
ParsedArguments parseArguments(const Command& command, const QStringList& arguments);

// "Usage: dravnel-cli NAME [OPTIONS] SYNOPSIS".
QString usageLine(const Command& command);
// The command's full help: usage, description, options and exit statuses.
QString commandHelp(const Command& command);
// The program's help: every command with its summary.
QString programHelp();

} // namespace dravnel::cli
