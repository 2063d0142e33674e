/*
 * Realigns the line ranges stored in a lesson with the places where its steps' code now stands in
 * the Unit file. run() loads both, builds the listing and hands it to plan(), which sorts steps
 * into moves, loose matches and misses. If there are moves and it is no dry run, run() reads the
 * lesson's raw bytes, has rewriteTable() or rewriteSource() patch the numbers in them, and passes
 * the result to the safe writer. Steps count from 1 in the result's lists but from 0 in the
 * containers they index, hence the "- 1" in both rewriters.
 */
#include "LessonSync.h"

#include "DbfFile.h"
#include "EInOutError.h"
#include "ELessonSourceError.h"
#include "LessonCheck.h"
#include "SafeFileWriter.h"
#include "SystemErrorText.h"
#include "UnitFileLines.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

constexpr int kPrefixOnlyLines = 4;

// The text as a whole number, or false.
bool wholeNumber(const QString &text, int *value)
{
    // Padding blanks are trimmed first; a blank text or one with decimals, such as "12.0", gives
    // false.
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Cleared so that a stale code from an earlier call is not reported; if it is still 0 after a
    // failed open, Qt's own message is used.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossibile leggere %1: %2")
                              .arg(path, errno ? SystemErrorText::describe(errno) : file.errorString()));
    return file.readAll();
}

// "dalla riga 3", "alle righe 4-7": the preposition takes the article of
// one line or of several.
QString range(const char *one, const char *many, int first, int length)
{
    // Both ends are inclusive: first 4 and length 4 give "4-7". The sum is done in 64 bits because
    // the numbers come from the lesson and could overflow an int.
    return length == 1 ? QStringLiteral("%1 riga %2").arg(QLatin1String(one)).arg(first)
                       : QStringLiteral("%1 righe %2-%3").arg(QLatin1String(many)).arg(first).arg(qint64(first) + length - 1);
}

} // namespace

LessonSync LessonSync::plan(const LessonSource &lesson, const QStringList &listing)
{
    LessonSync result;
    const StepLocator locator(listing);
    const QList<LessonStep> &steps = lesson.steps();
    result.m_steps = int(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const LessonStep &s = steps.at(i);
        int first = 0;
        int length = 0;
        // Both numbers must parse even though the code is searched for anyway, because the old
        // range is passed to the locator and compared with the place found.
        if (!wholeNumber(s.line, &first) || !wholeNumber(s.length, &length)) {
            result.m_misses.append({i + 1, QStringLiteral("NUMERORIGA o LUNGHEZZA non è un numero intero: lasciato com'è")});
            continue;
        }
        // -1 marks a step that has no code by design, so it is skipped silently and not counted as
        // a miss.
        if (first == -1)
            continue;
        if (StepLocator::codeLines(s.code).isEmpty()) {
            result.m_misses.append({i + 1, QStringLiteral("il passo non ha codice da cercare: lasciato com'è")});
            continue;
        }
        const StepLocator::Place place = locator.find(s.code, first, length);
        if (place.match == StepLocator::NotFound) {
            result.m_misses.append({i + 1, QStringLiteral("il codice non è nel file Unit, nemmeno con altri rientri: "
                                                          "lasciato %1").arg(range("alla", "alle", first, length))});
            continue;
        }
        // Built before the comparison because a loose match is listed even when its range is
        // unchanged; one step can thus be in both m_moves and m_loose.
        const Move move{i + 1, first, length, place};
        if (place.first != first || place.length != length)
            result.m_moves.append(move);
        if (place.match == StepLocator::Indentation)
            result.m_loose.append(move);
    }
    return result;
}

LessonSync LessonSync::run(const QString &lessonPath, bool dryRun)
{
    const bool isSource = lessonPath.endsWith(QLatin1String(".lesson"), Qt::CaseInsensitive);
    const LessonSource lesson = isSource ? LessonSource::readFile(lessonPath) : LessonSource::readTable(lessonPath);
    const QString unitPath = LessonCheck::unitFileOf(lessonPath);
    if (!UnitFileLines::exists(unitPath))
        throw EInOutError(QStringLiteral("il file Unit \"%1\" non esiste: non c'è nulla con cui allineare la lezione").arg(unitPath));
    const UnitFileLines unit = UnitFileLines::read(unitPath, lesson.codePage());
    if (unit.lineFeedEndsOnly())
        throw EInOutError(QStringLiteral("il file Unit \"%1\" ha le righe chiuse dal solo a capo (LF), e il visualizzatore lo "
                                         "mostra come una riga sola: convertilo prima con \"parvolino-lesson crlf %1\"")
                              .arg(unit.fileName()));
    QStringList listing = unit.lines();
    if (unit.hasByteOrderMark())
        listing.first().remove(0, 1);
    for (int k = 0; k < kPrefixOnlyLines; ++k)
        listing.append(QString());

    LessonSync result = plan(lesson, listing);
    // Loose matches and misses alone change no number, so the lesson is not rewritten for them.
    if (dryRun || result.m_moves.isEmpty())
        return result;
    if (isSource) {
        const QByteArray bytes = readAll(lessonPath);
        SafeFileWriter::write(lessonPath, rewriteSource(bytes, lesson, result.m_moves));
    } else {
        const QByteArray bytes = readAll(lessonPath);
        SafeFileWriter::write(lessonPath, rewriteTable(bytes, lessonPath, result.m_moves));
    }
    return result;
}

// Patches a copy of the table in place. Any throw comes before run() has called the writer, so the
// file on disk keeps its old numbers.
QByteArray LessonSync::rewriteTable(const QByteArray &table, const QString &fileName, const QList<Move> &moves)
{
    const DbfFile dbf(table, fileName);
    int lineField = -1;
    int lengthField = -1;
    for (int f = 0; f < dbf.fields().size(); ++f) {
        const QString name = dbf.fields().at(f).name.toUpper();
        if (name == QLatin1String("NUMERORIGA"))
            lineField = f;
        else if (name == QLatin1String("LUNGHEZZA"))
            lengthField = f;
    }
    // The first replace() detaches out from table, so table's buffer stays put for the offset
    // computed below.
    QByteArray out = table;
    for (const Move &m : moves) {
        for (const auto &[field, value] : {std::pair{lineField, m.place.first}, std::pair{lengthField, m.place.length}}) {
            if (field < 0)
                throw ELessonSourceError(QStringLiteral("%1 non ha i campi NUMERORIGA e LUNGHEZZA").arg(fileName));
            const DbfFile::Field &def = dbf.fields().at(field);
            if (def.type != 'N' && def.type != 'F')
                throw ELessonSourceError(QStringLiteral("%1: il campo %2 è di tipo %3: si riscrivono solo campi numerici N o F")
                                             .arg(fileName, def.name, QChar::fromLatin1(def.type)));
            // Right-aligned in the field's width, as dBASE writes numbers.
            QByteArray text = QByteArray::number(value);
            // The number fills the field's declared decimals: 12 with two decimals becomes
            // "12.00".
            if (def.decimals > 0)
                text += '.' + QByteArray(def.decimals, '0');
            // The point and decimals count towards the width: in a field of 6 with 2 decimals,
            // 1234 becomes "1234.00", 7 bytes, and is refused.
            if (text.size() > def.length)
                throw ELessonSourceError(QStringLiteral("%1: passo %2: il numero %3 non sta nelle %4 cifre del campo %5")
                                             .arg(fileName).arg(m.step).arg(value).arg(def.length).arg(def.name));
            const QByteArrayView cell = dbf.cell(m.step - 1, field);
            // Works only while dbf.cell() returns views into table's own buffer. The offset holds
            // for out too, since each replacement is as long as the cell: 12 in a width of 6 is
            // four blanks and "12".
            const qsizetype offset = cell.data() - table.constData();
            out.replace(offset, def.length, QByteArray(def.length - text.size(), ' ') + text);
        }
    }
    return out;
}

QByteArray LessonSync::rewriteSource(const QByteArray &text, const LessonSource &lesson, const QList<Move> &moves)
{
    // Lines as the source parser counts them, each kept with its own end;
    // bytes, so that text that is not valid UTF-8 stays as it was.
    QList<QByteArray> lines = text.split('\n');
    // Keeps what stands up to the colon and the line's own ending: "riga: 12\r" set to 15 becomes
    // "riga: 15\r".
    const auto setValue = [&](int lineNumber, int value) {
        QByteArray &line = lines[lineNumber - 1];
        const bool cr = line.endsWith('\r');
        const qsizetype colon = line.indexOf(':');
        line = line.left(colon + 1) + ' ' + QByteArray::number(value) + (cr ? QByteArray("\r") : QByteArray());
    };
    for (const Move &m : moves) {
        // Needs a lesson parsed from this same text: one read from a table has no entries here,
        // and other text would put the values on the wrong lines.
        const LessonSource::StepLines &at = lesson.stepLines().at(m.step - 1);
        // 0 means the step has no such line; it must be caught here, as setValue() would index
        // line -1.
        if (at.line == 0 || at.length == 0)
            throw ELessonSourceError(QStringLiteral("passo %1: mancano le righe \"riga:\" o \"lunghezza:\"").arg(m.step));
        setValue(at.line, m.place.first);
        setValue(at.length, m.place.length);
    }
    // split() and join() mirror each other, so a final line feed, or its absence, is preserved.
    return lines.join('\n');
}

// dryRun must be the value given to run(), since the result does not record it and the wording
// depends on it.
QString LessonSync::report(bool dryRun) const
{
    QString out;
    for (const Move &m : m_moves)
        out += QStringLiteral("passo %1: %2 %3 %4%5\n")
                   .arg(m.step)
                   .arg(dryRun ? QStringLiteral("andrebbe") : QStringLiteral("spostato"))
                   .arg(range("dalla", "dalle", m.oldFirst, m.oldLength), range("alla", "alle", m.place.first, m.place.length),
                        m.place.occurrences > 1
                            ? QStringLiteral(" (il codice compare %1 volte: scelta la più vicina)").arg(m.place.occurrences)
                            : QString());
    for (const Move &m : m_loose)
        out += QStringLiteral("passo %1: trovato %2 solo ignorando i rientri e gli spazi in fondo alle righe: "
                              "il codice da inserire va corretto\n")
                   .arg(m.step)
                   .arg(range("alla", "alle", m.place.first, m.place.length));
    for (const Miss &m : m_misses)
        out += QStringLiteral("passo %1: %2\n").arg(m.step).arg(m.reason);
    // Moved and missed need not add up to the total: steps already in place and those marked -1
    // count only in m_steps.
    out += QStringLiteral("%1 passi: %2 %3, %4 non trovati%5\n")
               .arg(m_steps)
               .arg(m_moves.size())
               .arg(dryRun ? QStringLiteral("da spostare") : QStringLiteral("spostati"))
               .arg(m_misses.size())
               .arg(dryRun ? QStringLiteral(" (nulla è stato scritto)") : QString());
    return out;
}
