/*
 * Turns a command's option table into parsing and help text. parseArguments walks the words once,
 * moving recognised options into a hash and the rest into positional order, and stops at the first
 * help request or error. The help builders read the same Command fields and commands(), so the
 * help lists the options the parser takes.
 */
#include "command_line.h"

#include <algorithm>

namespace dravnel::cli {

namespace {

const Option* findOption(const Command& command, const QString& name) {
    for (const Option& option : command.options) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

QString optionLabel(const Option& option) {
    QString label = QStringLiteral("--") + QLatin1String(option.name);
    if (option.valueName)
        label += QLatin1Char(' ') + QLatin1String(option.valueName);
    return label;
}

} // namespace

ParsedArguments parseArguments(const Command& command, const QStringList& arguments) {
    Arguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" stays positional, as does every word after "--". After "--", even "--help" is
        // a plain argument.
        if (optionsEnded || argument == QLatin1String("-") ||
            !argument.startsWith(QLatin1Char('-'))) {
            parsed.positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return HelpWanted{};
        // Single-dash words other than "-h" and "-" are not options here.
        if (!argument.startsWith(QLatin1String("--")))
            return UsageError{QStringLiteral("Unknown option: ") + argument};
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // For "--port=8080", equals is 6, so the name is mid(2, 4) = "port" and the value below is
        // "8080". Without '=', the whole rest of the word is the name.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const Option* option = findOption(command, name);
        if (!option)
            return UsageError{QStringLiteral("Unknown option: --") + name};
        if (!option->valueName) {
            if (equals >= 0)
                return UsageError{QStringLiteral("--") + name + QStringLiteral(" takes no value.")};
            // A switch is stored with an empty value, and isSet() checks presence only. A repeated
            // option replaces its earlier value.
            parsed.options.insert(name, QString());
            continue;
        }
        if (equals >= 0) {
            parsed.options.insert(name, argument.mid(equals + 1));
            continue;
        }
        if (i + 1 >= arguments.size())
            return UsageError{QStringLiteral("--") + name + QStringLiteral(" needs a value: ") +
                              QLatin1String(option->valueName)};
        // The next word becomes the value even if it starts with a dash, and the loop skips it.
        parsed.options.insert(name, arguments.at(++i));
    }
    return parsed;
}

QString usageLine(const Command& command) {
    QString line = QStringLiteral("Usage: dravnel-cli ") + QLatin1String(command.name);
    if (!command.options.isEmpty())
        line += QStringLiteral(" [OPTIONS]");
    if (*command.synopsis)
        line += QLatin1Char(' ') + QLatin1String(command.synopsis);
    return line;
}

QString commandHelp(const Command& command) {
    QString help = usageLine(command) + QStringLiteral("\n\n") +
                   QLatin1String(command.description) + QStringLiteral("\n\nOptions:\n");
    QList<Option> options = command.options;
    // The help switch is listed with the command's options but is not in its table, because the
    // parser handles it separately.
    options.append({"help", nullptr, "Show this help and exit."});
    qsizetype width = 0;
    // The column width is the longest label, and each label is padded two beyond it. Beside
    // "--address ADDRESS" (17), "--port N" (8) gets 11 spaces.
    for (const Option& option : options)
        width = std::max(width, optionLabel(option).size());
    for (const Option& option : options) {
        help += QStringLiteral("  ") + optionLabel(option).leftJustified(width + 2) +
                QLatin1String(option.help) + QLatin1Char('\n');
    }
    help += QStringLiteral("\nExit status:\n");
    for (const QString& line : QString::fromLatin1(command.exitStatuses).split(QLatin1Char('\n')))
        help += QStringLiteral("  ") + line + QLatin1Char('\n');
    return help;
}

QString programHelp() {
    QString help =
        QStringLiteral("Usage: dravnel-cli COMMAND [OPTIONS] [ARGUMENTS]\n\n"
                       "Moves files and short texts between computers on one local network.\n\n"
                       "Commands:\n");
    for (const Command& command : commands()) {
        help += QStringLiteral("  ") +
                (QLatin1String(command.name) + QLatin1Char(' ') + QLatin1String(command.synopsis))
                    .leftJustified(44) +
                QLatin1String(command.summary) + QLatin1Char('\n');
    }
    // 46 matches the command rows above: their two leading spaces plus a 44-wide column.
    help += QStringLiteral("  help [COMMAND]").leftJustified(46) +
            QStringLiteral("Show this help, or a command's help.\n");
    help += QStringLiteral(
        "\n"
        "Options:\n"
        "  --help       Show this help and exit.\n"
        "  --version    Show the program's version and exit.\n"
        "\n"
        "'dravnel-cli help COMMAND' or 'dravnel-cli COMMAND --help' shows a command's options and\n"
        "exit statuses. Every command exits 2 when its arguments are wrong.\n");
    return help;
}

} // namespace dravnel::cli
