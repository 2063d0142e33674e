/*
 * Divides Pascal source into parts, such as the unit heading, a uses clause, a type or a routine,
 * and drafts a lesson with one step for each. The lines are first reduced to tokens without
 * comments or string contents, so that a keyword inside those cannot mislead the parser. The
 * parser then finds where each construct begins and ends, and the line numbers kept in the tokens
 * turn that into a range of lines. The draft copies those lines from the original text, comments
 * included, as the code of the step.
 */
#include "PascalDraft.h"

#include "UnitFileLines.h"

#include <QSet>

namespace {

// Comparisons go by text, captions by spelled. line is the index into the lines given to tokenize,
// from 0; word is true for names and keywords alike and false for strings, numbers and symbols.
struct Token
{
    QString text;   // words in lower case; symbols as written
    QString spelled; // the word as written
    int line;
    bool word;
};

// Splits the lines into words and symbols, leaving out blanks, comments,
// compiler directives, strings and character codes (kept as one "'" token,
// so that they stand where they are without their content counting).
QList<Token> tokenize(const QStringList &lines)
{
    QList<Token> tokens;
    // Kept across lines, so a comment opened on one line goes on until its closing mark is found,
    // maybe many lines below.
    enum { Code, Brace, ParenStar } state = Code;
    for (int ln = 0; ln < lines.size(); ++ln) {
        const QString &s = lines.at(ln);
        qsizetype i = 0;
        const qsizetype n = s.size();
        while (i < n) {
            if (state == Brace) {
                const qsizetype close = s.indexOf(QLatin1Char('}'), i);
                if (close < 0) { i = n; break; }
                i = close + 1;
                state = Code;
                continue;
            }
            if (state == ParenStar) {
                const qsizetype close = s.indexOf(QLatin1String("*)"), i);
                if (close < 0) { i = n; break; }
                i = close + 2;
                state = Code;
                continue;
            }
            const QChar c = s.at(i);
            if (c.isSpace()) { ++i; continue; }
            if (c == QLatin1Char('{')) { state = Brace; ++i; continue; }
            // Tested before the plain symbols, or the parenthesis would count as an opening one
            // and upset the depth counts. Moving by two keeps the star of "(*)" from closing the
            // comment it opens.
            if (c == QLatin1Char('(') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
                state = ParenStar;
                i += 2;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                // To the end of the line; a line feed inside a listed line ends it too.
                const qsizetype lf = s.indexOf(QLatin1Char('\n'), i);
                i = lf < 0 ? n : lf + 1;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
                // A string: quoted pieces ('' is a quote inside) and #nn codes, run together.
                while (i < n && (s.at(i) == QLatin1Char('\'') || s.at(i) == QLatin1Char('#'))) {
                    if (s.at(i) == QLatin1Char('#')) {
                        ++i;
                        while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('$')))
                            ++i;
                    } else {
                        ++i;
                        while (i < n && s.at(i) != QLatin1Char('\'') && s.at(i) != QLatin1Char('\n'))
                            ++i;
                        if (i < n && s.at(i) == QLatin1Char('\''))
                            ++i;
                    }
                }
                tokens.append({QStringLiteral("'"), QStringLiteral("'"), ln, false});
                continue;
            }
            if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('&')) {
                const qsizetype start = i++;
                while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
                    ++i;
                QString word = s.mid(start, i - start);
                if (word.startsWith(QLatin1Char('&')))
                    word.remove(0, 1);
                tokens.append({word.toLower(), word, ln, true});
                continue;
            }
            if (c.isDigit() || c == QLatin1Char('$')) {
                ++i;
                // A point belongs to the number only with a digit after it: 1.5 is one token,
                // while 1..5 gives a number, two points and a number.
                while (i < n && (s.at(i).isLetterOrNumber()
                                 || (s.at(i) == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())))
                    ++i;
                tokens.append({QStringLiteral("0"), QStringLiteral("0"), ln, false});
                continue;
            }
            tokens.append({QString(c), QString(c), ln, false});
            ++i;
        }
    }
    return tokens;
}

const QSet<QString> kRoutines{QStringLiteral("procedure"), QStringLiteral("function"), QStringLiteral("constructor"),
                              QStringLiteral("destructor"), QStringLiteral("operator")};
const QSet<QString> kDeclBlocks{QStringLiteral("type"), QStringLiteral("const"), QStringLiteral("var"),
                                QStringLiteral("threadvar"), QStringLiteral("resourcestring"), QStringLiteral("label")};
// Words that cannot begin a declaration: they end a type, const or var block and, where a body was
// due, a routine.
const QSet<QString> kSections{QStringLiteral("begin"), QStringLiteral("asm"), QStringLiteral("implementation"),
                              QStringLiteral("initialization"), QStringLiteral("finalization"),
                              QStringLiteral("exports"), QStringLiteral("uses"), QStringLiteral("end")};
const QSet<QString> kDirectives{
    QStringLiteral("overload"), QStringLiteral("virtual"), QStringLiteral("override"), QStringLiteral("dynamic"),
    QStringLiteral("abstract"), QStringLiteral("reintroduce"), QStringLiteral("static"), QStringLiteral("stdcall"),
    QStringLiteral("cdecl"), QStringLiteral("register"), QStringLiteral("pascal"), QStringLiteral("safecall"),
    QStringLiteral("inline"), QStringLiteral("forward"), QStringLiteral("external"), QStringLiteral("message"),
    QStringLiteral("assembler"), QStringLiteral("deprecated"), QStringLiteral("platform"), QStringLiteral("export"),
    QStringLiteral("far"), QStringLiteral("near"), QStringLiteral("varargs"), QStringLiteral("local"),
    QStringLiteral("experimental"), QStringLiteral("library")};

// Walks the tokens once with m_i, which never goes back. A branch of run that makes a part notes
// where it starts, moves m_i past the construct and then calls add, which relies on that order.
// The syntax is not checked: a token that opens nothing known is stepped over.
class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_t(std::move(tokens)) {}

    QList<PascalDraft::Part> run()
    {
        // Decides whether a routine is a heading alone. It stays false in a program, whose
        // routines have bodies.
        bool inInterface = false;
        while (m_i < size()) {
            const QString t = at(m_i);
            const int start = m_i;
            if (t == QLatin1String("unit") || t == QLatin1String("program") || t == QLatin1String("library")
                || t == QLatin1String("package")) {
                const QString caption = m_t.at(m_i).spelled + QLatin1Char(' ') + nameFrom(m_i + 1);
                skipPast(QStringLiteral(";"));
                if (at(m_i) == QLatin1String("interface")) {
                    inInterface = true;
                    ++m_i;
                }
                add(start, caption);
            } else if (t == QLatin1String("interface")) {
                inInterface = true;
                ++m_i;
                add(start, QStringLiteral("interface"));
            } else if (t == QLatin1String("implementation")) {
                inInterface = false;
                ++m_i;
                add(start, QStringLiteral("implementation"));
            } else if (t == QLatin1String("uses") || t == QLatin1String("exports") || t == QLatin1String("contains")
                       || t == QLatin1String("requires")) {
                skipPast(QStringLiteral(";"));
                add(start, t);
            } else if (t == QLatin1String("type")) {
                ++m_i;
                bool firstDecl = true;
                // Each type becomes a part of its own, the first reaching back to the word type
                // itself. Testing endsDeclarations before each call also makes sure that
                // skipDeclaration moves on; otherwise the loop might not end.
                while (m_i < size() && m_t.at(m_i).word && !endsDeclarations(m_i)) {
                    const int declStart = firstDecl ? start : m_i;
                    const QString name = m_t.at(m_i).spelled;
                    skipDeclaration();
                    add(declStart, QStringLiteral("type ") + name);
                    firstDecl = false;
                }
                if (firstDecl)
                    add(start, QStringLiteral("type"));
            } else if (kDeclBlocks.contains(t)) {
                ++m_i;
                // One part serves the whole block, named after its first entry: "var A: Integer;
                // B: Integer;" gives "var A".
                const QString name = m_i < size() && m_t.at(m_i).word ? m_t.at(m_i).spelled : QString();
                while (m_i < size() && !endsDeclarations(m_i))
                    skipDeclaration();
                add(start, name.isEmpty() ? t : t + QLatin1Char(' ') + name);
            } else if (isRoutineStart(m_i)) {
                const QString caption = routine(inInterface);
                add(start, caption);
            } else if (t == QLatin1String("initialization") || t == QLatin1String("finalization")) {
                ++m_i;
                // Stops before the closing word, which then gets a part of its own from the main
                // loop.
                skipStatements({QStringLiteral("finalization"), QStringLiteral("end")});
                add(start, t);
            } else if (t == QLatin1String("begin")) {
                skipBlock();
                if (at(m_i) == QLatin1String("."))
                    ++m_i;
                add(start, QStringLiteral("begin ... end."));
            } else if (t == QLatin1String("end")) {
                ++m_i;
                if (at(m_i) == QLatin1String("."))
                    ++m_i;
                add(start, QStringLiteral("end."));
                break;
            } else {
                ++m_i;
            }
        }
        return m_parts;
    }

private:
    int size() const { return int(m_t.size()); }
    // Empty outside the list, so looking a token ahead or behind needs no bounds check.
    QString at(int i) const { return i >= 0 && i < size() ? m_t.at(i).text : QString(); }

    void add(int start, const QString &caption)
    {
        if (start >= size())
            return;
        // m_i is one past the part's last token. The range runs from line to line, both included,
        // and since comments leave no tokens, comment lines between two parts belong to neither.
        const int last = m_i > start ? m_i - 1 : start;
        m_parts.append({m_t.at(start).line, m_t.at(qMin(last, size() - 1)).line, caption});
    }

    // A dotted name from token i on: "Unit1", "TForm1.Button1Click".
    QString nameFrom(int i) const
    {
        QString name;
        while (i < size() && m_t.at(i).word) {
            name += m_t.at(i).spelled;
            if (at(i + 1) != QLatin1String("."))
                break;
            name += QLatin1Char('.');
            i += 2;
        }
        return name;
    }

    // Moves past the next symbol outside brackets, or to the end when there is none. In "procedure
    // P(A: Integer; B: Integer);" the first semicolon is at depth 1 and is passed over; the second
    // one ends the search.
    void skipPast(const QString &symbol)
    {
        int depth = 0;
        while (m_i < size()) {
            const QString t = at(m_i++);
            if (t == QLatin1String("(") || t == QLatin1String("["))
                ++depth;
            else if ((t == QLatin1String(")") || t == QLatin1String("]")) && depth > 0)
                --depth;
            else if (depth == 0 && t == symbol)
                return;
        }
    }

    bool isRoutineStart(int i) const
    {
        // The word class alone is not enough, since it also opens a type's body; it counts only
        // before a routine word.
        return kRoutines.contains(at(i)) || (at(i) == QLatin1String("class") && kRoutines.contains(at(i + 1)));
    }

    // Whether token i, where a declaration could begin, starts something else.
    bool endsDeclarations(int i) const
    {
        return kDeclBlocks.contains(at(i)) || kSections.contains(at(i)) || isRoutineStart(i)
               || at(i) == QLatin1String("interface");
    }

    // Whether the class, object or interface word at i opens a body that an
    // "end" closes: in a type definition, and not a forward declaration, a
    // class reference or a class with an ancestor alone.
    bool opensBody(int i) const
    {
        const QString t = at(i);
        if (t == QLatin1String("record"))
            return true;
        if (t != QLatin1String("class") && t != QLatin1String("object") && t != QLatin1String("interface")
            && t != QLatin1String("dispinterface"))
            return false;
        // The token before it tells a definition from other uses of the word, such as "class
        // function" within a body, "of object" or the interface section.
        const QString before = at(i - 1);
        if (before != QLatin1String("=") && before != QLatin1String("packed"))
            return false;
        // Steps past the ancestor list to see what follows: "class(TForm);" ends at once and has
        // no body, while "class(TForm) Button1: TButton; end;" has one.
        int j = i + 1;
        if (at(j) == QLatin1String("(")) {
            int depth = 0;
            for (; j < size(); ++j) {
                if (at(j) == QLatin1String("("))
                    ++depth;
                else if (at(j) == QLatin1String(")") && --depth == 0)
                    break;
            }
            ++j;
        }
        return at(j) != QLatin1String(";") && at(j) != QLatin1String("of");
    }

    // After a word that opens a declaration body: to its matching "end".
    void skipBody()
    {
        // An end met here closes this body, because nested ones take theirs in the recursive call.
        // A case inside a record is not counted: it shares the record's end.
        while (m_i < size()) {
            if (at(m_i) == QLatin1String("end")) {
                ++m_i;
                return;
            }
            if (opensBody(m_i)) {
                ++m_i;
                skipBody();
            } else {
                ++m_i;
            }
        }
    }

    // One declaration, to its closing ";" (records and classes included).
    void skipDeclaration()
    {
        int depth = 0;
        while (m_i < size()) {
            const QString t = at(m_i);
            // Semicolons within brackets do not end the declaration, as in the constant (X: 1; Y:
            // 2) or in the parameters of a procedural type.
            if (t == QLatin1String("(") || t == QLatin1String("[")) {
                ++depth;
            } else if ((t == QLatin1String(")") || t == QLatin1String("]")) && depth > 0) {
                --depth;
            } else if (depth == 0 && opensBody(m_i)) {
                ++m_i;
                skipBody();
                continue;
            } else if (depth == 0 && t == QLatin1String(";")) {
                ++m_i;
                // Hints after a declaration: "deprecated;", "platform;".
                while (at(m_i) == QLatin1String("deprecated") || at(m_i) == QLatin1String("platform")
                       || at(m_i) == QLatin1String("experimental"))
                    skipPast(QStringLiteral(";"));
                return;
            } else if (depth == 0 && m_i > 0 && at(m_i - 1) == QLatin1String(";") && endsDeclarations(m_i)) {
                return;
            }
            ++m_i;
        }
    }

    // Each of these words takes one end of its own. case is counted here, unlike in skipBody,
    // since a case statement has its own end.
    static bool opensStatement(const QString &t)
    {
        return t == QLatin1String("begin") || t == QLatin1String("case") || t == QLatin1String("try")
               || t == QLatin1String("asm") || t == QLatin1String("record");
    }

    // From "begin" (or "asm") to its matching "end", which is skipped.
    void skipBlock()
    {
        // The opening word is passed first and counted as depth 1. In "begin begin end; end;" the
        // depth goes 1, 2, 1, 0 and m_i is left on the last semicolon.
        ++m_i;
        int depth = 1;
        while (m_i < size()) {
            const QString t = at(m_i++);
            if (opensStatement(t))
                ++depth;
            else if (t == QLatin1String("end") && --depth == 0)
                return;
        }
    }

    // Statements up to one of the given words at their own level.
    void skipStatements(const QSet<QString> &stops)
    {
        // Nested blocks are passed whole, so their end cannot be mistaken for a stop word.
        while (m_i < size() && !stops.contains(at(m_i))) {
            if (opensStatement(at(m_i)))
                skipBlock();
            else
                ++m_i;
        }
    }

    // A routine: its heading and directives, and in an implementation its
    // local declarations, nested routines and body. Returns the caption.
    QString routine(bool headingOnly)
    {
        QString caption;
        if (at(m_i) == QLatin1String("class")) {
            caption = m_t.at(m_i).spelled + QLatin1Char(' ');
            ++m_i;
        }
        caption += m_t.at(m_i).spelled;
        const QString name = nameFrom(m_i + 1);
        if (!name.isEmpty())
            caption += QLatin1Char(' ') + name;
        skipPast(QStringLiteral(";"));
        // Under interface a heading is complete by itself; elsewhere only forward or external
        // makes it so. Without this the search for a body would swallow the routines that follow.
        bool bodiless = headingOnly;
        while (kDirectives.contains(at(m_i))) {
            if (at(m_i) == QLatin1String("forward") || at(m_i) == QLatin1String("external"))
                bodiless = true;
            skipPast(QStringLiteral(";"));
        }
        if (bodiless)
            return caption;
        while (m_i < size()) {
            const QString t = at(m_i);
            if (kDeclBlocks.contains(t)) {
                ++m_i;
                while (m_i < size() && !endsDeclarations(m_i))
                    skipDeclaration();
            } else if (isRoutineStart(m_i)) {
                // A nested routine is passed within the outer one and its caption dropped, so it
                // makes no part.
                routine(false);
            } else if (t == QLatin1String("begin") || t == QLatin1String("asm")) {
                skipBlock();
                if (at(m_i) == QLatin1String(";"))
                    ++m_i;
                return caption;
            } else if (kSections.contains(t)) {
                // m_i stays on the section word, which is left for the caller to deal with.
                return caption; // a heading without a body where one was due
            } else {
                ++m_i;
            }
        }
        return caption;
    }

    QList<Token> m_t;
    int m_i = 0;
    QList<PascalDraft::Part> m_parts;
};

} // namespace

QList<PascalDraft::Part> PascalDraft::parts(const QStringList &lines)
{
    return Parser(tokenize(lines)).run();
}

LessonSource PascalDraft::draft(const QString &unitPath)
{
    const UnitFileLines unit = UnitFileLines::read(unitPath, 1252);
    // Text in plain ASCII has the same bytes either way and gets 1252; only a UTF-8 file with
    // other characters takes 0, which stands for UTF-8 in LessonSource.
    return draft(unit.lines(), unit.isUtf8() && unit.hasNonAscii() ? 0 : 1252);
}

LessonSource PascalDraft::draft(const QStringList &lines, int codePage)
{
    LessonSource source;
    source.setCodePage(codePage);
    QList<LessonStep> steps;
    for (const Part &part : parts(lines)) {
        LessonStep step;
        step.caption = part.caption;
        step.line = QString::number(part.first);
        step.length = QString::number(part.last - part.first + 1);
        step.code = lines.mid(part.first, part.last - part.first + 1).join(QLatin1String("\r\n"));
        steps.append(step);
    }
    source.setSteps(steps);
    return source;
}
