/*
 * Turns errno values and stat modes into short Italian phrases that a caller can put after a file
 * name. Both functions work from their argument alone: they keep no state and do not read errno
 * themselves, so a caller has to save errno before another library call can overwrite it.
 */
#include "SystemErrorText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace SystemErrorText {

// Codes that mean the same to the user share one text, as EMFILE and ENFILE do. A code without a
// case goes on to the C library's text.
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
    case EMFILE:
    case ENFILE: return QStringLiteral("troppi file aperti");
    case ENOMEM: return QStringLiteral("memoria insufficiente");
    case EXDEV: return QStringLiteral("il file sta su un altro file system");
    case ENXIO:
    case ENODEV: return QStringLiteral("il dispositivo non è disponibile");
    case EAGAIN: return QStringLiteral("il file non è pronto per la lettura");
    default: break;
    }
    // fromLocal8Bit copies the text at once, so the result does not depend on strerror's buffer,
    // which a later call may reuse.
    return QString::fromLocal8Bit(std::strerror(error));
}

// The caller must already have ruled out a regular file, because its mode would match no test and
// reach the last return.
QString notAPlainFile(unsigned mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("è una cartella, non un file");
    if (S_ISFIFO(mode))
        return QStringLiteral("non è un file normale ma una pipe con nome");
    if (S_ISSOCK(mode))
        return QStringLiteral("non è un file normale ma un socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("non è un file normale ma un dispositivo");
    return QStringLiteral("non è un file normale");
}

} // namespace SystemErrorText
