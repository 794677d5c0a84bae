#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A headless run of the wizard: the same forms and code paths, driven offscreen.
struct BatchOptions {
    QString server;
    bool integratedSecurity = true;
    QString login;
    QString password;
    QString database;     // "NAME (OWNER)", or a NAME that is unique on the server
    QString pdf;          // where to write the report as PDF; empty: no PDF
    QString settingsFile; // the option ticks from this INI file; empty: the user's settings
    bool all = false;     // every box and item ticked, both property levels chosen
};

// Exit statuses of a headless run.
inline constexpr int kBatchSucceeded = 0;  // documented, nothing to warn about
inline constexpr int kBatchWarnings = 1;   // documented, but a warning or error was shown
inline constexpr int kBatchNotStarted = 2; // command line, login or database mistake

// Reads the command line; on a mistake, `error` says what is wrong.
std::optional<BatchOptions> ParseBatchArguments(const QStringList& arguments, QString& error,
                                                bool& helpRequested);

// The database list entry that `wanted` names among `entries`: the entry itself, or the one
// entry "NAME (owner)" for a bare NAME. Empty text when none or several match; `error` says
// which.
QString MatchDatabaseEntry(const QStringList& entries, const QString& wanted, QString& error);

// Drives the wizard: start-up, login, database choice, Next, Next, Finish. Prints every
// message box on standard error, answers questions No, prints where the report data files
// are with their record counts, and ends with a summary of the sections that ended early and
// the files that could not be written. The settings are read only (the user's file, or
// `settingsFile`): nothing is ever written to them, no program is started, and only the
// command line's login is tried. Returns the exit status (above).
int RunBatch(const BatchOptions& options);

inline constexpr const char* kBatchUsage =
    "Usage: catalogix-batch --server NAME [--nt | --login NAME --password TEXT]\n"
    "                       --database \"NAME (OWNER)\" | --database NAME [--pdf FILE]\n"
    "                       [--settings FILE] [--all]\n"
    "\n"
    "Documents one database without a desktop, as the wizard would: logs in, chooses the\n"
    "database, takes the option ticks saved by the wizard, and writes the report data files.\n"
    "The settings are only read, never written; no program is started.\n"
    "\n"
    "  --server NAME      a listed server name, or the path of a catalogue snapshot file\n"
    "  --nt               integrated security (the default)\n"
    "  --login NAME       a SQL login instead of integrated security\n"
    "  --password TEXT    the SQL login's password\n"
    "  --database NAME    \"NAME (OWNER)\" as the wizard lists it, or NAME when it is unique\n"
    "  --pdf FILE         also write the report \"DB Main\" as a PDF file\n"
    "  --settings FILE    take the option ticks from FILE (the settings file's INI layout)\n"
    "  --all              tick every box and item, with both property levels\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 documented; 1 documented, but a warning or error was shown (a summary\n"
    "at the end names what was lost); 2 a mistake on the command line, a failed login or an\n"
    "unknown database.\n";
