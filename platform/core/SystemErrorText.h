#pragma once

#include <QString>

// The reason behind a failed system call, in Italian, for messages that name a
// file and say why it could not be read or written. The program's messages are
// Italian whatever the system's language; the C library's own text (in the
// system's language, English on most machines) is used only for the rare
// errors not listed here.
namespace SystemErrorText {

// The text for an errno value, starting in lower case: "permesso negato".
QString describe(int error);

// Why an entry of the file system with this mode (from stat) is not a plain
// file to read, starting in lower case: "è una cartella, non un file".
QString notAPlainFile(unsigned mode);

} // namespace SystemErrorText
