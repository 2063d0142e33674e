/*
 * Moves a lesson between its two forms, a text source for the author and a dBASE table, with a
 * list of steps in between. readFile() and parse() build the steps from text and toText() writes
 * them back in the form the parser accepts; readTable() and writeTable() do the same for the
 * table. Numbers stay text all the way, so nothing is rounded or reformatted on the path. The
 * parser also notes on which source lines each step's keys stand, for messages that come later.
 * Faults in a source, or in steps that do not fit a table, are thrown as ELessonSourceError.
 */
#include "LessonSource.h"

#include "CodePage.h"
#include "DbfWriter.h"
#include "EConvertError.h"
#include "ELessonSourceError.h"
#include "SystemErrorText.h"
#include "TField.h"
#include "TTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <utility>

namespace {

// The least width of the caption field; writeTable() widens it for a longer caption.
constexpr int kCaptionWidth = 100;
// This is both the longest number the parser accepts and the width of the table's numeric fields.
// The two must agree, or a source could hold a number the table has no room for.
constexpr int kNumberWidth = 6;

// A tab alone does not call for escaping, so indented code stays readable in the source. Neither
// does a backslash, which has a meaning only in lines marked as escaped.
bool needsEscape(const QString &text)
{
    for (QChar c : text)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F)
            return true;
    return false;
}

// Once a line is escaped, its tabs and backslashes are escaped too, so that unescaped() gives back
// exactly the same text. Other control characters take two hex digits: character 26 becomes
// "\x1a".
QString escaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// Returns false for a bad escape.
bool unescaped(const QString &text, QString *out)
{
    out->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            *out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape and makes the text invalid. After any
        // failure *out holds only the part read so far and must not be used.
        if (++i >= text.size())
            return false;
        switch (text.at(i).unicode()) {
        case '\\': *out += QLatin1Char('\\'); break;
        case 'n': *out += QLatin1Char('\n'); break;
        case 'r': *out += QLatin1Char('\r'); break;
        case 't': *out += QLatin1Char('\t'); break;
        case 'x': {
            bool ok = false;
            // mid() may return fewer than two characters near the end of the text, hence the test
            // on the size as well as on the conversion.
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || text.mid(i + 1, 2).size() != 2)
                return false;
            *out += QChar(code);
            // i stands on the "x"; this steps over the two digits, and the loop's own ++i goes on
            // to the next character.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Why a file could not be opened, in Italian.
QString reasonOf(const QFile &file)
{
    // errno is saved first because the file queries below may change it.
    const int error = errno;
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return QStringLiteral("il file non esiste");
    if (info.isDir())
        return QStringLiteral("è una cartella, non un file");
    // With errno still 0 the system gave no reason, and Qt's own message is used instead.
    return error != 0 ? SystemErrorText::describe(error) : file.errorString();
}

// Reads the source in one pass, line by line. "step" is the step being filled and "block" the text
// field that is taking lines; both are null when there is none.
class Parser
{
public:
    Parser(const QString &fileName) : m_fileName(fileName) {}

    // Always throws, which lets callers go on without a return after it. Line numbers count from
    // 1.
    [[noreturn]] void fail(int lineNumber, const QString &fault) const
    {
        throw ELessonSourceError(QStringLiteral("%1, riga %2: %3").arg(m_fileName).arg(lineNumber).arg(fault));
    }

    LessonSource parse(const QString &text)
    {
        LessonSource source;
        QList<LessonStep> steps;
        QList<LessonSource::StepLines> where;
        // A closing line end leaves an empty last piece, which is not a line and is dropped. The
        // numbers of the other lines are not affected.
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        LessonStep *step = nullptr;
        QString *block = nullptr;
        bool blockStarted = false;
        QStringList seen;
        bool sawCodePage = false;

        for (int n = 0; n < lines.size(); ++n) {
            QString line = lines.at(n);
            // Takes away the CR of files with CR LF ends, so both kinds of line end read alike.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const int number = n + 1;

            if (block && (line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1Char('\\')))) {
                QString content;
                if (line.startsWith(QLatin1Char('|'))) {
                    // Just one blank after the mark belongs to the mark: "|  x" gives " x", and a
                    // bare "|" gives an empty line.
                    content = line.mid(line.startsWith(QLatin1String("| ")) ? 2 : 1);
                } else if (!unescaped(line.mid(line.startsWith(QLatin1String("\\ ")) ? 2 : 1), &content)) {
                    fail(number, QStringLiteral("sequenza di escape non valida"));
                }
                // CR LF goes between lines, not after the last. The flag is needed because an
                // empty block does not mean that no line was read: "|" followed by "| a" must give
                // an empty line and then "a".
                if (blockStarted)
                    *block += QLatin1String("\r\n");
                *block += content;
                blockStarted = true;
                continue;
            }
            // Whatever is not a block line closes the block, even an empty line or a comment. A
            // later line starting with "|" is then read as a key and refused. Clearing the pointer
            // also matters because adding a step can move the list it points into.
            block = nullptr;

            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // What follows "===" is ignored: steps are numbered by their order, not by what the
            // header says.
            if (line.startsWith(QLatin1String("==="))) {
                steps.append(LessonStep());
                // Taken again after every append, since the list may have moved its elements.
                step = &steps.last();
                where.append(LessonSource::StepLines{});
                where.last().header = number;
                seen.clear();
                continue;
            }
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                fail(number, QStringLiteral("attesa una riga \"chiave: valore\" o \"=== passo\", trovato \"%1\"").arg(line.left(40)));
            const QString key = line.left(colon).trimmed().toLower();
            // The line is split at its first colon, so the value may contain others. One blank
            // after it is dropped and the rest kept, so a caption can begin with blanks.
            QString value = line.mid(colon + 1);
            if (value.startsWith(QLatin1Char(' ')))
                value.remove(0, 1);

            if (!step) {
                // The code page belongs to the whole lesson, so it must come before the first
                // step; inside a step the key is refused as unknown.
                if (key != QLatin1String("codifica"))
                    fail(number, QStringLiteral("\"%1:\" prima del primo \"=== passo\"").arg(key));
                if (sawCodePage)
                    fail(number, QStringLiteral("codifica ripetuta"));
                sawCodePage = true;
                source.setCodePage(parseCodePage(number, value.trimmed()));
                continue;
            }
            // The list is emptied at each header, so a key may come once in every step but not
            // twice in the same one.
            if (seen.contains(key))
                fail(number, QStringLiteral("\"%1:\" ripetuto nello stesso passo").arg(key));
            seen << key;
            LessonSource::StepLines &at = where.last();
            if (key == QLatin1String("didascalia")) {
                at.caption = number;
                // A backslash and a blank in front mark an escaped caption. A caption that really
                // begins that way has to be written escaped, and toText() takes care of it.
                if (value.startsWith(QLatin1String("\\ "))) {
                    if (!unescaped(value.mid(2), &step->caption))
                        fail(number, QStringLiteral("sequenza di escape non valida"));
                } else {
                    step->caption = value;
                }
            } else if (key == QLatin1String("riga")) {
                at.line = number;
                step->line = parseNumber(number, value);
            } else if (key == QLatin1String("lunghezza")) {
                at.length = number;
                step->length = parseNumber(number, value);
            } else if (key == QLatin1String("descrizione") || key == QLatin1String("codice")) {
                // Text on the key's own line is refused rather than dropped, so nothing the author
                // wrote is lost without a word.
                if (!value.trimmed().isEmpty())
                    fail(number, QStringLiteral("il testo di \"%1:\" va nelle righe seguenti, ciascuna preceduta da \"| \"").arg(key));
                (key == QLatin1String("codice") ? at.code : at.description) = number;
                // From here the marked lines go straight into the step's own field, until another
                // kind of line closes the block.
                block = key == QLatin1String("codice") ? &step->code : &step->description;
                blockStarted = false;
            } else {
                fail(number, QStringLiteral("chiave sconosciuta \"%1\" (attese didascalia, riga, lunghezza, descrizione, codice)").arg(key));
            }
        }
        // Both lists grew by one at each header, so the same index means the same step in each.
        source.setSteps(steps);
        source.setStepLines(where);
        return source;
    }

private:
    QString parseNumber(int number, const QString &value) const
    {
        // Signs and decimals are let through, so "-1" and "2.5" both pass. Whether a number is
        // whole and in range is left to LessonCheck, and an empty value stays empty.
        static const QRegularExpression numeric(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        const QString text = value.trimmed();
        if (text.isEmpty())
            return {};
        if (!numeric.match(text).hasMatch())
            fail(number, QStringLiteral("\"%1\" non è un numero").arg(text));
        // The sign and the point count as well: "-12345" just fits in 6 characters, "1234567" does
        // not.
        if (text.size() > kNumberWidth)
            fail(number, QStringLiteral("\"%1\" è più lungo di %2 caratteri").arg(text).arg(kNumberWidth));
        return text;
    }

    int parseCodePage(int number, const QString &value) const
    {
        // 0 stands for UTF-8 throughout the lesson classes; toText() writes it back as "utf-8".
        if (value.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
            return 0;
        bool ok = false;
        const int cp = value.toInt(&ok);
        // A code page needs both a language driver to be noted in the table and a name that iconv
        // knows to convert the text; one without the other is refused.
        if (!ok || CodePage::languageDriverOf(cp) == 0 || CodePage::iconvName(cp).isEmpty())
            fail(number, QStringLiteral("codifica sconosciuta \"%1\" (per esempio 1252, 437, 850 o utf-8)").arg(value));
        return cp;
    }

    QString m_fileName;
};

void appendBlock(QString &out, const QString &key, const QString &text)
{
    out += key + QLatin1String(":\n");
    // The key alone reads back as an empty text, whereas a "|" line after it would stand for an
    // empty line.
    if (text.isEmpty())
        return;
    // Splitting at CR LF alone leaves a lone CR or LF inside its line, where needsEscape() finds
    // it. It is then written as an escape and survives the reading back.
    for (const QString &line : text.split(QLatin1String("\r\n"))) {
        if (needsEscape(line))
            out += QLatin1String("\\ ") + escaped(line) + QLatin1Char('\n');
        else if (line.isEmpty())
            out += QLatin1String("|\n");
        else
            out += QLatin1String("| ") + line + QLatin1Char('\n');
    }
}

} // namespace

// fileName is used only in the messages of faults; nothing is opened.
LessonSource LessonSource::parse(const QString &text, const QString &fileName)
{
    return Parser(fileName).parse(text);
}

LessonSource LessonSource::readFile(const QString &path)
{
    QFile file(path);
    // Cleared so that reasonOf() does not report an error left by an earlier call.
    errno = 0;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw ELessonSourceError(QStringLiteral("Impossibile leggere %1: %2").arg(path, reasonOf(file)));
    // The source itself is read as UTF-8 whatever "codifica" says; that key names the code page of
    // the table to be built.
    return parse(QString::fromUtf8(file.readAll()), path);
}

LessonSource LessonSource::readTable(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    TTable table;
    table.setTableType(ttDBase);
    table.setDatabaseName(info.absolutePath());
    table.setTableName(info.fileName());
    table.Open();

    LessonSource source;
    source.setCodePage(table.codePage());
    // The viewer needs all five fields; the table engine's own message for a
    // missing one is not the author's language.
    QStringList missing;
    // All five names are looked up before any is used, so that one message can list every missing
    // field.
    for (const char *name : {"CODICE", "DIDASCALIA", "DESCRIZION", "NUMERORIGA", "LUNGHEZZA"})
        if (!table.FindField(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    if (!missing.isEmpty())
        throw ELessonSourceError(QStringLiteral("%1 non è una lezione: %2 %3 (una lezione ha CODICE, DIDASCALIA, "
                                                "DESCRIZION, NUMERORIGA e LUNGHEZZA)")
                                     .arg(tablePath,
                                          missing.size() == 1 ? QStringLiteral("manca il campo") : QStringLiteral("mancano i campi"),
                                          missing.join(QLatin1String(", "))));
    // These references stay valid for the whole loop and give the values of the record the table
    // stands on, so they are read again after each Next().
    TField &code = table.FieldByName(QStringLiteral("CODICE"));
    TField &caption = table.FieldByName(QStringLiteral("DIDASCALIA"));
    TField &description = table.FieldByName(QStringLiteral("DESCRIZION"));
    TField &line = table.FieldByName(QStringLiteral("NUMERORIGA"));
    TField &length = table.FieldByName(QStringLiteral("LUNGHEZZA"));
    QList<LessonStep> steps;
    for (int i = 0; i < table.RecordCount(); ++i) {
        // Open() already stands on the first record, so the move comes before each of the others
        // and not after the last.
        if (i > 0)
            table.Next();
        steps.append(LessonStep{caption.AsString(), description.AsString(), code.AsString(),
                                line.AsString(), length.AsString()});
    }
    source.setSteps(steps);
    return source;
}

QString LessonSource::toText() const
{
    QString out;
    out += QLatin1String("# Lezione di Parvolino: \"parvolino-lesson build\" ne fa la tabella.\n");
    out += QLatin1String("codifica: ")
           + (m_codePage == 0 ? QStringLiteral("utf-8") : QString::number(m_codePage)) + QLatin1Char('\n');
    for (int i = 0; i < m_steps.size(); ++i) {
        const LessonStep &s = m_steps.at(i);
        out += QStringLiteral("\n=== passo %1\n").arg(i + 1);
        // The second test covers a caption that needs no escaping but begins like the mark for it;
        // written plainly, the parser would take it as escaped.
        if (needsEscape(s.caption) || s.caption.startsWith(QLatin1String("\\ ")))
            out += QLatin1String("didascalia: \\ ") + escaped(s.caption) + QLatin1Char('\n');
        else
            out += QLatin1String("didascalia: ") + s.caption + QLatin1Char('\n');
        // An empty number is written as the key alone, which parses back to an empty number.
        out += (s.line.isEmpty() ? QStringLiteral("riga:") : QLatin1String("riga: ") + s.line) + QLatin1Char('\n');
        out += (s.length.isEmpty() ? QStringLiteral("lunghezza:") : QLatin1String("lunghezza: ") + s.length)
               + QLatin1Char('\n');
        appendBlock(out, QStringLiteral("descrizione"), s.description);
        appendBlock(out, QStringLiteral("codice"), s.code);
    }
    return out;
}

void LessonSource::writeTable(const QString &tablePath) const
{
    // Works in two passes: the first checks every step and finds the caption width, which must be
    // known before the fields are declared; the second adds the records. The path reaches the
    // writer only in the last call, so a fault found earlier leaves the table file alone.
    DbfWriter writer(DbfWriter::DBase3, m_codePage);
    const CodePage encoding(m_codePage);
    int captionWidth = kCaptionWidth;
    for (int i = 0; i < m_steps.size(); ++i) {
        QByteArray bytes;
        if (!encoding.encode(m_steps.at(i).caption, &bytes))
            throw ELessonSourceError(QStringLiteral("%1: passo %2: la didascalia contiene caratteri che la codifica %3 non rappresenta")
                                         .arg(tablePath).arg(i + 1).arg(m_codePage));
        if (bytes.size() > LessonSource::MaxCaptionBytes)
            throw ELessonSourceError(QStringLiteral("%1: passo %2: didascalia troppo lunga (%3 byte, al massimo %4)")
                                         .arg(tablePath).arg(i + 1).arg(bytes.size()).arg(LessonSource::MaxCaptionBytes));
        // The field is as wide as the longest caption in encoded bytes, but not below the least
        // width: a longest caption of 80 bytes still gives 100.
        captionWidth = qMax(captionWidth, int(bytes.size()));
        // A Ctrl+Z ends a dBASE III memo: the viewer would show the text cut there.
        for (const auto &[field, text] : {std::pair{"DESCRIZION", &m_steps.at(i).description},
                                          std::pair{"CODICE", &m_steps.at(i).code}})
            if (text->contains(QChar(26)))
                throw ELessonSourceError(QStringLiteral("%1: passo %2: %3 contiene un Ctrl+Z, che nel file memo dBASE III "
                                                        "chiude il testo")
                                             .arg(tablePath).arg(i + 1).arg(QLatin1String(field)));
    }
    // The order of the fields here must match the order of the values given to addRecord() below,
    // which go by position.
    writer.addField(QStringLiteral("CODICE"), 'M', 10);
    writer.addField(QStringLiteral("DIDASCALIA"), 'C', captionWidth);
    writer.addField(QStringLiteral("DESCRIZION"), 'M', 10);
    writer.addField(QStringLiteral("NUMERORIGA"), 'N', kNumberWidth, 0);
    writer.addField(QStringLiteral("LUNGHEZZA"), 'N', kNumberWidth, 0);
    for (int i = 0; i < m_steps.size(); ++i) {
        const LessonStep &s = m_steps.at(i);
        // The writer's conversion error does not say which step it came from, so it is thrown
        // again with the file and the step number in front. Empty numbers are passed as null
        // values, not as empty text.
        try {
            writer.addRecord({s.code, s.caption, s.description,
                              s.line.isEmpty() ? QVariant() : QVariant(s.line),
                              s.length.isEmpty() ? QVariant() : QVariant(s.length)});
        } catch (const EConvertError &e) {
            throw ELessonSourceError(QStringLiteral("%1: passo %2: %3").arg(tablePath).arg(i + 1).arg(e.message()));
        }
    }
    writer.write(tablePath);
}
