/*
 * Turns an errno value into a phrase that can end a sentence about a file, through one switch that
 * keeps no state; a value that matches no case falls through to the C library's text.
 */
#include "SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace SystemErrorText {

// The value is a parameter rather than read from errno here, so a caller can save it before
// another library call overwrites it.
QString describe(int error)
{
    switch (error) {
    case EACCES: return QStringLiteral("permesso negato");
    case EPERM: return QStringLiteral("operazione non permessa");
    case ENOENT: return QStringLiteral("il file o la cartella non esiste");
    case ENOTDIR: return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR: return QStringLiteral("è una cartella");
    case ELOOP: return QStringLiteral("troppi collegamenti simbolici (un collegamento che rimanda a se stesso)");
    case ENAMETOOLONG: return QStringLiteral("il nome è troppo lungo");
    case ENOSPC: return QStringLiteral("spazio esaurito sul disco");
    case EDQUOT: return QStringLiteral("quota del disco superata");
    case EFBIG: return QStringLiteral("il file supera la dimensione massima consentita");
    case EROFS: return QStringLiteral("il file system è di sola lettura");
    case EIO: return QStringLiteral("errore di input/output");
    case EBUSY: return QStringLiteral("il file è in uso");
    case ETXTBSY: return QStringLiteral("il file è in esecuzione");
    case EEXIST: return QStringLiteral("il file esiste già");
    // The per-process limit and the system-wide limit on open files share one phrase.
    case EMFILE:
    case ENFILE: return QStringLiteral("troppi file aperti");
    case ENOMEM: return QStringLiteral("memoria insufficiente");
    case EXDEV: return QStringLiteral("il file sta su un altro file system");
    case ENXIO:
    case ENODEV: return QStringLiteral("il dispositivo non è disponibile");
    case EAGAIN: return QStringLiteral("il file non è pronto per la lettura");
    default: break;
    }
    // strerror gives bytes in the locale's encoding, hence fromLocal8Bit, which also copies them
    // out of a buffer that a later strerror call may reuse.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace SystemErrorText
