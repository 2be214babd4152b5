#pragma once

#include <QStringList>

// One function per command-line verb; `args` are the words after the verb. Each returns the
// process exit status. The application object is created by the caller (see main.cpp).
namespace commands {

int shot(const QStringList& args);      // orvindel shot [-o FILE]
int defaults(const QStringList& args);  // orvindel defaults read [KEY] | write KEY -type VALUE | delete KEY
int ocr(const QStringList& args);       // orvindel ocr IMAGE
int redact(const QStringList& args);    // orvindel redact IMAGE [-o OUT] [--json]
int stitch(const QStringList& args);    // orvindel stitch FRAME… -o OUT
int backdrop(const QStringList& args);  // orvindel backdrop IMAGE -o OUT [options]

}  // namespace commands
