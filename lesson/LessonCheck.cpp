/*
 * Compares a lesson with the Unit file it goes with and gathers the faults as findings instead of
 * stopping at the first one. checkFile() picks the reader by the file's ending, check() makes the
 * comparison, and toText() or toJsonObject() turns the findings into output. The checks go from
 * the lesson as a whole to the single step, and within a step from its texts to its two numbers,
 * its range and last its code; the range and code checks rely on the numbers having passed. Code
 * is compared through comparable(), so line ends and trailing blanks do not count as differences.
 */
#include "LessonCheck.h"

#include "CodePage.h"
#include "EInOutError.h"
#include "StepLocator.h"
#include "UnitFileLines.h"
#include "UnitFileName.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <climits>
#include <optional>
#include <tuple>

namespace {

constexpr int kPrefixOnlyLines = 4;   // the listing's numbered empty lines after the file's

// The text read as a whole number the way the viewer reads a field: blanks
// before it, a sign, digits and nothing else, within the int range.
bool wholeNumber(const QString &text, int *value)
{
    // Only spaces are skipped, and only in front: " 12" reads as 12, while "12 " or a leading tab
    // fails. On failure *value keeps what it had.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    // Remembering where the digits begin lets the last test refuse an empty text or a lone sign.
    const qsizetype firstDigit = i;
    qint64 magnitude = 0;
    // isDigit() also accepts the digits of other scripts; the limit 0x80 keeps to ASCII, so that
    // subtracting '0' gives 0 to 9.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80; ++i) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing on a long run of digits.
        // 2147483648 itself gets through here because with a minus it is INT_MIN; without one the
        // range test below refuses it.
        if (magnitude > qint64(1) << 31)
            return false;
    }
    const qint64 number = negative ? -magnitude : magnitude;
    if (i == firstDigit || i != text.size() || number < INT_MIN || number > INT_MAX)
        return false;
    *value = int(number);
    return true;
}

// Lines of text whatever their ends (CR LF, CR, LF), without trailing blanks,
// and without the empty lines that close it.
QStringList comparable(const QString &text)
{
    QString unified = text;
    // CR LF must be replaced before the lone CR, or each CR LF would become two line ends and add
    // an empty line.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Only the end is trimmed: indentation stays and counts as a difference.
        qsizetype end = line.size();
        while (end > 0 && (line.at(end - 1) == QLatin1Char(' ') || line.at(end - 1) == QLatin1Char('\t')))
            --end;
        line.truncate(end);
    }
    // Splitting an empty text gives one empty line, so this loop is also what makes blank text
    // come out as an empty list. The test for steps without code relies on that.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The whole line, tabs shown, so that two long lines that differ far on
// are told apart.
QString quoted(const QString &line)
{
    QString shown = line;
    shown.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QStringLiteral("«%1»").arg(shown);
}

// The column, counted from 1, where two different lines first differ.
qsizetype firstDifference(const QString &a, const QString &b)
{
    // When one line is the start of the other, the result is one past the shorter one: "ab" and
    // "abc" give 3, as do "abc" and "abd". Equal lines would also give a column past the end, so
    // call it only for lines that differ.
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return i + 1;
}

// The first character of text that the code page cannot represent.
QString firstUnencodable(const CodePage &encoding, const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character in two units and must be encoded whole; half of it
        // would be reported as unencodable even where the character is fine.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, width);
        if (!encoding.encode(piece, &bytes))
            return piece;
        // The loop's own ++i covers one unit, so only the second half of a pair is added here.
        i += width - 1;
    }
    // An empty result means that the whole text can be encoded; callers test for it with
    // isEmpty().
    return {};
}

} // namespace

QString LessonCheck::unitFileOf(const QString &lessonPath)
{
    if (lessonPath.endsWith(QLatin1String(".lesson"), Qt::CaseInsensitive)) {
        // completeBaseName() drops only the last extension: "corso/a.b.lesson" gives
        // "corso/a.b.Pas".
        const QFileInfo info(lessonPath);
        return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".Pas");
    }
    return UnitFileName::of(lessonPath);
}

// Faults in reading the lesson leave here as exceptions, not as findings; unreadable() makes a
// result out of such a reason.
LessonCheck LessonCheck::checkFile(const QString &lessonPath)
{
    const bool isSource = lessonPath.endsWith(QLatin1String(".lesson"), Qt::CaseInsensitive);
    const LessonSource lesson = isSource ? LessonSource::readFile(lessonPath) : LessonSource::readTable(lessonPath);
    // A table's text has already been through its code page, so the checks on whether it can be
    // encoded are turned off for it. check() does not know the lesson's path, which is why it is
    // set afterwards.
    LessonCheck result = check(lesson, unitFileOf(lessonPath), !isSource);
    result.m_lessonPath = lessonPath;
    return result;
}

LessonCheck LessonCheck::unreadable(const QString &lessonPath, const QString &reason)
{
    LessonCheck result;
    result.m_lessonPath = lessonPath;
    result.m_unitPath = unitFileOf(lessonPath);
    // This flag is what makes toJsonObject() add "errore", taken from the first finding, so the
    // reason must be the first one added.
    result.m_readable = false;
    result.add(0, QStringLiteral("lettura"), reason);
    return result;
}

bool LessonCheck::isClean() const
{
    // An unreadable lesson is not clean either, since its finding takes the default severity,
    // Error.
    for (const Finding &f : m_findings)
        if (f.severity == Error)
            return false;
    return true;
}

LessonCheck LessonCheck::check(const LessonSource &lesson, const QString &unitPath, bool fromTable)
{
    LessonCheck result;
    result.m_unitPath = unitPath;
    result.m_steps = lesson.steps();
    const QList<LessonSource::StepLines> &where = lesson.stepLines();
    // Gives the source line for a step's key, or the line of its "===" header when the step lacks
    // that key, so that a finding about something absent still points somewhere. A table has no
    // step lines and gets 0, which the output takes as no line.
    const auto lineOf = [&where](int step, int LessonSource::StepLines::*key) {
        if (step < 1 || step > where.size())
            return 0;
        const LessonSource::StepLines &at = where.at(step - 1);
        return at.*key ? at.*key : at.header;
    };

    if (lesson.steps().isEmpty())
        result.add(0, QStringLiteral("passi"),
                   QStringLiteral("la lezione non ha passi: il visualizzatore non ha nulla da mostrare e la apre con un errore"));

    // The listing: the Unit file's lines, then four numbered empty lines.
    bool haveListing = false;
    // These stay unused by the step checks unless haveListing is set. With no usable Unit file the
    // steps are still checked for their texts and numbers, and only the comparisons with the
    // listing are left out.
    QStringList fileLines;
    if (!UnitFileLines::exists(unitPath)) {
        result.add(0, QStringLiteral("unit"),
                   QStringLiteral("il file Unit \"%1\" non esiste: il visualizzatore non mostra le righe dei passi").arg(unitPath));
    } else {
        try {
            // The lesson's code page is used for the Unit file too, so that the same bytes become
            // the same characters on both sides of the comparison.
            const UnitFileLines unit = UnitFileLines::read(unitPath, lesson.codePage());
            result.m_unitPath = unit.fileName();
            fileLines = unit.lines();
            // The viewer lists a byte-order mark as nothing at all.
            if (unit.hasByteOrderMark())
                fileLines.first().remove(0, 1);
            if (unit.lineFeedEndsOnly()) {
                // Every step would be out of place for the same reason: say it once.
                result.add(0, QStringLiteral("a capo"),
                           QStringLiteral("il file Unit \"%1\" ha le righe chiuse dal solo a capo (LF): il visualizzatore, "
                                          "che chiude le righe con CR LF, lo mostra come una riga sola, e nessun passo "
                                          "seleziona le sue righe. Convertilo con \"parvolino-lesson crlf %1\", poi "
                                          "controlla di nuovo la lezione")
                               .arg(unit.fileName()));
            } else {
                haveListing = true;
            }
        } catch (const EInOutError &e) {
            // A Unit file that exists but cannot be read becomes a finding, and the checks that
            // need only the lesson go on.
            result.add(0, QStringLiteral("unit"), e.message());
        }
    }
    const qint64 listingSize = fileLines.size() + kPrefixOnlyLines;
    // Where a step's code stands now, for a step that points elsewhere: the
    // author learns that sync sets its numbers.
    std::optional<StepLocator> locator;
    const auto movedTo = [&](const LessonStep &step, int first, int count) {
        // The locator is built at the first step that needs it and kept for the others, so a
        // lesson with nothing out of place never pays for it. It gets the same closing empty lines
        // as the listing, so both number their lines alike.
        if (!locator) {
            QStringList listing = fileLines;
            for (int k = 0; k < kPrefixOnlyLines; ++k)
                listing.append(QString());
            locator.emplace(listing);
        }
        const StepLocator::Place place = locator->find(step.code, first, count);
        // No hint is given unless the code is found exactly and somewhere other than where the
        // step points. The empty string can then be put into the message as it is.
        if (place.match != StepLocator::Exact || (place.first == first && place.length == count))
            return QString();
        const QString lines = place.length == 1 ? QStringLiteral("alla riga %1").arg(place.first)
                                                : QStringLiteral("alle righe %1-%2").arg(place.first).arg(qint64(place.first) + place.length - 1);
        return QStringLiteral("; il codice sta %1: \"parvolino-lesson sync\" ne aggiorna riga e lunghezza").arg(lines);
    };

    const CodePage encoding(lesson.codePage());
    const QString codePageName = lesson.codePage() == 0 ? QStringLiteral("UTF-8") : QString::number(lesson.codePage());
    const QList<LessonStep> &steps = lesson.steps();
    // Within a step, "continue" means that the checks further down would have no sound numbers or
    // listing to work on. The findings made so far stay, and the next step starts afresh.
    for (int i = 0; i < steps.size(); ++i) {
        const LessonStep &s = steps.at(i);
        const int n = i + 1;

        if (s.caption.trimmed().isEmpty())
            result.add(n, QStringLiteral("didascalia"), QStringLiteral("didascalia vuota"), Error,
                       lineOf(n, &LessonSource::StepLines::caption));
        if (s.description.trimmed().isEmpty())
            result.add(n, QStringLiteral("descrizione"), QStringLiteral("passo senza descrizione"), Warning,
                       lineOf(n, &LessonSource::StepLines::description));
        if (!fromTable) {
            // The limit is in encoded bytes, not characters: "è" takes one byte in code page 1252
            // and two in UTF-8. A caption that cannot be encoded is not measured here; the loop
            // over the texts reports it.
            QByteArray bytes;
            if (encoding.encode(s.caption, &bytes) && bytes.size() > LessonSource::MaxCaptionBytes)
                result.add(n, QStringLiteral("didascalia"),
                           QStringLiteral("didascalia troppo lunga (%1 byte, al massimo %2): la tabella non la contiene")
                               .arg(bytes.size()).arg(LessonSource::MaxCaptionBytes),
                           Error, lineOf(n, &LessonSource::StepLines::caption));
        }

        // The texts are held by reference into the lesson's steps. The memo flag marks the two
        // fields that writeTable() stores as memos, where a Ctrl+Z matters.
        const struct { const char *field; const QString &text; bool memo; int sourceLine; } texts[] = {
            {"DIDASCALIA", s.caption, false, lineOf(n, &LessonSource::StepLines::caption)},
            {"DESCRIZION", s.description, true, lineOf(n, &LessonSource::StepLines::description)},
            {"CODICE", s.code, true, lineOf(n, &LessonSource::StepLines::code)}};
        for (const auto &t : texts) {
            const QString field = QString::fromLatin1(t.field);
            const auto addText = [&](const QString &message) {
                result.add(n, QStringLiteral("codifica"), message, Error, t.sourceLine);
            };
            // This runs for sources as well: reading a source as UTF-8 puts the same replacement
            // character wherever its bytes are not valid.
            if (t.text.contains(QChar(QChar::ReplacementCharacter)))
                addText(QStringLiteral("%1 contiene byte che la codifica %2 non rappresenta (mostrati come \uFFFD)")
                            .arg(field, codePageName));
            if (!fromTable) {
                const QString bad = firstUnencodable(encoding, t.text);
                if (!bad.isEmpty())
                    addText(QStringLiteral("%1 contiene \"%2\", che la codifica %3 non rappresenta")
                                .arg(field, bad, codePageName));
                if (t.memo && t.text.contains(QChar(26)))
                    addText(QStringLiteral("%1 contiene un Ctrl+Z, che nel file memo dBASE III chiude il testo").arg(field));
            }
            if (t.text.contains(QChar(0)))
                addText(QStringLiteral("%1 contiene un carattere nullo").arg(field));
        }

        // Both numbers are read as whole numbers before anything is selected.
        int first = 0;
        int count = 0;
        // Both numbers are tried before giving up on the step, so one that has two bad numbers
        // gets two findings. "5.0" is refused here even though the source parser lets it through
        // as a number.
        const bool firstOk = wholeNumber(s.line, &first);
        const bool countOk = wholeNumber(s.length, &count);
        const int lineLine = lineOf(n, &LessonSource::StepLines::line);
        const int lengthLine = lineOf(n, &LessonSource::StepLines::length);
        const int codeLine = lineOf(n, &LessonSource::StepLines::code);
        for (const auto &[ok, field, text, at] : {std::tuple{firstOk, "NUMERORIGA", s.line, lineLine},
                                                  std::tuple{countOk, "LUNGHEZZA", s.length, lengthLine}}) {
            if (ok)
                continue;
            if (text.trimmed().isEmpty())
                result.add(n, QStringLiteral("numero"),
                           QStringLiteral("%1 vuoto: il visualizzatore non lo legge come numero intero e segnala un errore")
                               .arg(QLatin1String(field)), Error, at);
            else
                result.add(n, QStringLiteral("numero"),
                           QStringLiteral("%1 \"%2\" non è un numero intero").arg(QLatin1String(field), text), Error, at);
        }
        if (!firstOk || !countOk)
            continue;

        if (first == -1) {
            // comparable() makes code of nothing but blank lines count as no code. The length of
            // such a step is not looked at beyond being a whole number.
            if (!comparable(s.code).isEmpty())
                result.add(n, QStringLiteral("codice"),
                           QStringLiteral("passo senza codice (NUMERORIGA -1) con del codice da inserire"), Error, codeLine);
            continue;
        }
        if (first < -1) {
            result.add(n, QStringLiteral("intervallo"),
                       QStringLiteral("NUMERORIGA %1: nessuna riga selezionata, ma il passo appare come passo con codice "
                                      "(solo -1 indica un passo senza codice)").arg(first), Error, lineLine);
            continue;
        }
        if (count <= 0) {
            result.add(n, QStringLiteral("intervallo"),
                       QStringLiteral("LUNGHEZZA %1: il passo non seleziona alcuna riga").arg(count), Error, lengthLine);
            continue;
        }
        if (!haveListing)
            continue;
        // The sum is made in 64 bits because a first line near INT_MAX plus the count would
        // overflow an int.
        const qint64 end = qint64(first) + count; // one past the last line
        const QString listingText = QStringLiteral("il listato ha %1 righe, da 0 a %2: le %3 del file Unit e %4 vuote")
                                        .arg(listingSize).arg(listingSize - 1).arg(fileLines.size()).arg(kPrefixOnlyLines);
        // From here the first line is at least 0 and the count at least 1. With a listing of 14
        // lines, a first line of 14 is already outside.
        if (first >= listingSize) {
            result.add(n, QStringLiteral("intervallo"),
                       QStringLiteral("la riga %1 è fuori dal listato (%2)%3").arg(first).arg(listingText, movedTo(s, first, count)),
                       Error, lineLine);
            continue;
        }
        if (end > listingSize) {
            result.add(n, QStringLiteral("intervallo"),
                       QStringLiteral("le righe %1-%2 vanno oltre la fine del listato (%3): il visualizzatore si ferma "
                                      "con un errore alla riga %4%5")
                           .arg(first).arg(end - 1).arg(listingText).arg(listingSize).arg(movedTo(s, first, count)),
                       Error, lineLine);
            continue;
        }

        QStringList listed;
        for (qint64 k = first; k < end; ++k)
            listed.append(k < fileLines.size() ? fileLines.at(int(k)) : QString());
        const QStringList want = comparable(listed.join(QLatin1Char('\n')));
        const QStringList have = comparable(s.code);
        if (want == have)
            continue;
        // Since the lists differ, k stops at a differing line or at the end of the shorter list,
        // never at the end of both. In the second case one side is shown as having no line.
        qsizetype k = 0;
        while (k < want.size() && k < have.size() && want.at(k) == have.at(k))
            ++k;
        const QString none = QStringLiteral("(nessuna riga)");
        const QString column = k < have.size() && k < want.size()
                                   ? QStringLiteral(", diverse dalla colonna %1").arg(firstDifference(have.at(k), want.at(k)))
                                   : QString();
        // The code's line k + 1 is the block line after "codice:" in a source.
        result.add(n, QStringLiteral("codice"),
                   QStringLiteral("il codice non è uguale alle righe %1-%2 del file Unit: alla sua riga %3 il codice ha %4, "
                                  "il listato %5%6%7")
                       .arg(first).arg(end - 1).arg(k + 1)
                       .arg(k < have.size() ? quoted(have.at(k)) : none, k < want.size() ? quoted(want.at(k)) : none, column,
                            movedTo(s, first, count)),
                   Error, codeLine > 0 && where.at(n - 1).code > 0 && k < have.size() ? codeLine + int(k) + 1 : codeLine);
    }
    return result;
}

void LessonCheck::add(int step, const QString &kind, const QString &message, Severity severity, int sourceLine)
{
    // Findings keep the order in which they were raised, and both output forms follow it.
    m_findings.append(Finding{step, kind, message, severity, sourceLine});
}

QString LessonCheck::toText() const
{
    QString out;
    for (const Finding &f : m_findings) {
        // A result taken straight from check() has no lesson path, so its lines come without the
        // "FILE:LINE: " prefix.
        if (f.sourceLine > 0 && !m_lessonPath.isEmpty())
            out += QStringLiteral("%1:%2: ").arg(m_lessonPath).arg(f.sourceLine);
        out += (f.step == 0 ? QStringLiteral("lezione") : QStringLiteral("passo %1").arg(f.step))
               + QLatin1String(": ") + (f.severity == Warning ? QStringLiteral("avviso: ") : QString()) + f.message
               + QLatin1Char('\n');
    }
    return out;
}

QJsonObject LessonCheck::toJsonObject() const
{
    // The steps keep their numbers as text, so they are read again by the same rule as in check();
    // what was reported there as no whole number is null here.
    const auto number = [](const QString &text) {
        int value = 0;
        return wholeNumber(text, &value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray findings;
    for (const Finding &f : m_findings) {
        // Step 0, the lesson as a whole, has no entry in m_steps, and an unreadable lesson has no
        // steps at all; both get null for the two numbers.
        const bool hasStep = f.step >= 1 && f.step <= m_steps.size();
        findings.append(QJsonObject{
            {QStringLiteral("passo"), f.step},
            {QStringLiteral("tipo"), f.kind},
            {QStringLiteral("gravita"), f.severity == Warning ? QStringLiteral("avviso") : QStringLiteral("errore")},
            {QStringLiteral("messaggio"), f.message},
            {QStringLiteral("riga"), hasStep ? number(m_steps.at(f.step - 1).line) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("lunghezza"), hasStep ? number(m_steps.at(f.step - 1).length) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("riga_sorgente"), f.sourceLine > 0 ? QJsonValue(f.sourceLine) : QJsonValue(QJsonValue::Null)}});
    }
    QJsonObject root{{QStringLiteral("lezione"), m_lessonPath},
                     {QStringLiteral("unit"), m_unitPath},
                     {QStringLiteral("risultati"), findings}};
    if (!m_readable && !m_findings.isEmpty())
        root.insert(QStringLiteral("errore"), m_findings.first().message);
    return root;
}

QByteArray LessonCheck::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Indented);
}
