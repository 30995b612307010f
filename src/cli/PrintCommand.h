#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <memory>

// quillon-cli print KIND ID DATAFILE --pdf OUT.pdf [--template NAME]
int cmdPrint(const QStringList& args);

// The application object of quillon-cli: printing lays text out, which needs
// a GUI application (offscreen, no display); the other commands stay on a
// core application.
std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv);
