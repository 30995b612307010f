#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The command line of one command: its positional arguments, its "--name
// value" (or "--name=value") options and whether help was asked for.
struct Options {
    QStringList positional;
    QMap<QString, QString> values;
    bool help = false;
    QString error; // an option the command does not know
};

// Options named in `valued` take a value; any other "--name" is an error.
Options parse(const QStringList& args, const QStringList& valued);

// Checks that a data file named on the command line exists (a server path is
// not checked here) and opens it through dmApp. Returns an error text, empty
// when the file is open.
QString OpenDataFileArgument(const QString& file);
