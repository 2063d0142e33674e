#include "PascalDraft.h"

#include "ELessonSourceError.h"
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

// What a line holds besides blanks, as far as the parts go.
enum LineKind : quint8 {
    Blank = 0,
    CodeOnLine = 1,       // a word, a symbol, a string or a number
    CommentOnLine = 2,    // a comment, or the inside of one
    DirectiveOnLine = 4,  // a compiler directive
    OpensCondition = 8,   // {$IFDEF}, {$IFNDEF}, {$IF}, {$IFOPT}
    ClosesCondition = 16, // {$ENDIF}, {$IFEND}
    ElseOfCondition = 32, // {$ELSE}, {$ELSEIF}
};

struct Scan
{
    QList<Token> tokens;
    QList<quint8> lines; // LineKind flags, one per line
};

// The kind of directive that starts at position i of s, just after "{$" or
// "(*$".
quint8 directiveKind(const QString &s, qsizetype i)
{
    qsizetype end = i;
    while (end < s.size() && s.at(end).isLetter())
        ++end;
    const QString name = s.mid(i, end - i).toLower();
    if (name == QLatin1String("ifdef") || name == QLatin1String("ifndef") || name == QLatin1String("if")
        || name == QLatin1String("ifopt"))
        return OpensCondition;
    if (name == QLatin1String("endif") || name == QLatin1String("ifend"))
        return ClosesCondition;
    if (name == QLatin1String("else") || name == QLatin1String("elseif"))
        return ElseOfCondition;
    return 0;
}

// Splits the lines into words and symbols, leaving out blanks, comments,
// compiler directives, strings and character codes (kept as one "'" token,
// so that they stand where they are without their content counting), and
// notes for each line what it holds. Of the alternatives of a conditional
// only the first is read, as a compiler reads one: two headings of the same
// routine, or two uses clauses, one after the other would not parse.
Scan tokenize(const QStringList &lines)
{
    Scan scan;
    QList<Token> &tokens = scan.tokens;
    scan.lines.fill(Blank, lines.size());
    enum { Code, Brace, ParenStar } state = Code;
    quint8 inside = CommentOnLine; // what the open comment is
    // For each open conditional, whether its first alternative is over.
    QList<bool> alternatives;
    const auto skipping = [&alternatives] { return alternatives.contains(true); };
    const auto add = [&](const Token &token) {
        if (!skipping())
            tokens.append(token);
    };
    for (int ln = 0; ln < lines.size(); ++ln) {
        const QString &s = lines.at(ln);
        quint8 &kind = scan.lines[ln];
        qsizetype i = 0;
        const qsizetype n = s.size();
        while (i < n) {
            if (state == Brace || state == ParenStar) {
                kind |= inside;
                const qsizetype close = state == Brace ? s.indexOf(QLatin1Char('}'), i) : s.indexOf(QLatin1String("*)"), i);
                if (close < 0) { i = n; break; }
                i = close + (state == Brace ? 1 : 2);
                state = Code;
                continue;
            }
            const QChar c = s.at(i);
            if (c.isSpace()) { ++i; continue; }
            const bool brace = c == QLatin1Char('{');
            if (brace || (c == QLatin1Char('(') && i + 1 < n && s.at(i + 1) == QLatin1Char('*'))) {
                state = brace ? Brace : ParenStar;
                i += brace ? 1 : 2;
                inside = CommentOnLine;
                if (i < n && s.at(i) == QLatin1Char('$')) {
                    inside = DirectiveOnLine;
                    const quint8 directive = directiveKind(s, i + 1);
                    kind |= directive;
                    if (directive == OpensCondition)
                        alternatives.append(false);
                    else if (directive == ElseOfCondition && !alternatives.isEmpty())
                        alternatives.last() = true;
                    else if (directive == ClosesCondition && !alternatives.isEmpty())
                        alternatives.removeLast();
                }
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                // To the end of the line; a line feed inside a listed line ends it too.
                kind |= CommentOnLine;
                const qsizetype lf = s.indexOf(QLatin1Char('\n'), i);
                i = lf < 0 ? n : lf + 1;
                continue;
            }
            kind |= CodeOnLine;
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
                add({QStringLiteral("'"), QStringLiteral("'"), ln, false});
                continue;
            }
            if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('&')) {
                const qsizetype start = i++;
                while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
                    ++i;
                QString word = s.mid(start, i - start);
                if (word.startsWith(QLatin1Char('&')))
                    word.remove(0, 1);
                add({word.toLower(), word, ln, true});
                continue;
            }
            if (c.isDigit() || c == QLatin1Char('$')) {
                ++i;
                while (i < n && (s.at(i).isLetterOrNumber()
                                 || (s.at(i) == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())))
                    ++i;
                add({QStringLiteral("0"), QStringLiteral("0"), ln, false});
                continue;
            }
            add({QString(c), QString(c), ln, false});
            ++i;
        }
    }
    return scan;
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

class Parser
{
public:
    explicit Parser(QList<Token> tokens) : m_t(std::move(tokens)) {}

    static bool isOperatorSymbol(const QString &t)
    {
        return !t.isEmpty() && !t.at(0).isLetterOrNumber() && t != QLatin1String("'");
    }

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
        if (at(i) == QLatin1String("class") && kRoutines.contains(at(i + 1)))
            return true;
        if (at(i) == QLatin1String("operator"))
            return isOperatorHeading(i);
        return kRoutines.contains(at(i));
    }

    // Whether "operator" at i begins an operator's heading ("operator +
    // (const A, B: TVettore) R: TVettore;", "operator := (...)", "operator
    // = (A, B: T) R: Boolean;") rather than naming something: a field, a
    // variable, a constant or a type called Operator, as Turbo Pascal and
    // Delphi allow ("Operator: Char;", "Operator = '+';", "Operator =
    // (opSomma, opSottrai);").
    bool isOperatorHeading(int i) const
    {
        const QString next = at(i + 1);
        if (next == QLatin1String(":"))
            return at(i + 2) == QLatin1String("=") && m_t.at(i + 2).line == m_t.at(i + 1).line;
        if (next == QLatin1String(",") || next == QLatin1String(";") || next == QLatin1String(")")
            || next == QLatin1String(".") || next == QLatin1String("[") || next == QLatin1String("^") || next.isEmpty())
            return false;
        if (next != QLatin1String("="))
            return true;
        // "operator = (...)" is a heading when its brackets hold parameters
        // ("A, B: T"), a declaration of an enumerated type when they hold names.
        if (at(i + 2) != QLatin1String("("))
            return false;
        int depth = 0;
        for (int j = i + 2; j < size(); ++j) {
            if (at(j) == QLatin1String("("))
                ++depth;
            else if (at(j) == QLatin1String(")") && --depth == 0)
                return false;
            else if (depth == 1 && at(j) == QLatin1String(":"))
                return true;
        }
        return false;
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

    // Whether token i opens a statement that an "end" closes. Turbo Pascal
    // does not reserve "try": there it may name a variable ("Try := Try +
    // 1;", "if Try > 3 then"), which is followed by what follows a name.
    bool opensStatement(int i) const
    {
        const QString t = at(i);
        if (t == QLatin1String("try")) {
            static const QSet<QString> afterName{
                QStringLiteral(":"), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("]"),
                QStringLiteral("."), QStringLiteral("^"), QStringLiteral("="), QStringLiteral("<"),
                QStringLiteral(">"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                QStringLiteral("/"), QStringLiteral("then"), QStringLiteral("do"), QStringLiteral("of"),
                QStringLiteral("to"), QStringLiteral("downto"), QStringLiteral("and"), QStringLiteral("or"),
                QStringLiteral("xor"), QStringLiteral("div"), QStringLiteral("mod"), QStringLiteral("in"),
                QStringLiteral("shl"), QStringLiteral("shr"), QStringLiteral("else"), QStringLiteral("until"),
                QStringLiteral("end")};
            return !afterName.contains(at(i + 1));
        }
        return t == QLatin1String("begin") || t == QLatin1String("case") || t == QLatin1String("asm")
               || t == QLatin1String("record");
    }

    // From "begin" (or "asm") to its matching "end", which is skipped.
    void skipBlock()
    {
        ++m_i;
        int depth = 1;
        while (m_i < size()) {
            const bool opens = opensStatement(m_i);
            const QString t = at(m_i++);
            if (opens)
                ++depth;
            else if (t == QLatin1String("end") && --depth == 0)
                return;
        }
    }

    // Statements up to one of the given words at their own level.
    void skipStatements(const QSet<QString> &stops)
    {
        while (m_i < size() && !stops.contains(at(m_i))) {
            if (opensStatement(m_i))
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
        QString name = nameFrom(m_i + 1);
        // An operator's symbol: "operator +", "operator :=".
        for (int j = m_i + 1; name.isEmpty() && j < size() && j <= m_i + 2 && isOperatorSymbol(at(j))
                              && at(j) != QLatin1String("(");
             ++j)
            caption += (j == m_i + 1 ? QStringLiteral(" ") : QString()) + at(j);
        if (!name.isEmpty())
            caption += QLatin1Char(' ') + name;
        skipPast(QStringLiteral(";"));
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
                routine(false);
            } else if (t == QLatin1String("begin") || t == QLatin1String("asm")) {
                skipBlock();
                if (at(m_i) == QLatin1String(";"))
                    ++m_i;
                return caption;
            } else if (kSections.contains(t)) {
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

namespace {

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// Parts that share a line become one, so that no line is in two steps.
QList<PascalDraft::Part> joinedOnSharedLines(const QList<PascalDraft::Part> &found)
{
    QList<PascalDraft::Part> parts;
    for (const PascalDraft::Part &p : found) {
        if (!parts.isEmpty() && p.first <= parts.last().last)
            parts.last().last = qMax(parts.last().last, p.last);
        else
            parts.append(p);
    }
    return parts;
}

// Alternatives of conditional compilation ({$IFDEF} ... {$ELSE} ... {$ENDIF}
// round two uses clauses, say) are one part: the learner inserts them
// together or the program does not compile.
QList<PascalDraft::Part> joinedAlternatives(QList<PascalDraft::Part> parts, const QList<quint8> &kinds)
{
    struct Open { int line; bool hasElse; };
    QList<Open> open;
    for (int ln = 0; ln < kinds.size(); ++ln) {
        const quint8 k = kinds.at(ln);
        if ((k & ElseOfCondition) && !open.isEmpty())
            open.last().hasElse = true;
        if ((k & ClosesCondition) && !open.isEmpty()) {
            const Open region = open.takeLast();
            if (!region.hasElse)
                continue;
            // The parts that the region reaches into become one, covering it.
            qsizetype firstPart = -1;
            qsizetype lastPart = -1;
            for (qsizetype i = 0; i < parts.size(); ++i)
                if (parts.at(i).first <= ln && parts.at(i).last >= region.line) {
                    if (firstPart < 0)
                        firstPart = i;
                    lastPart = i;
                }
            if (firstPart < 0 || firstPart == lastPart)
                continue;
            PascalDraft::Part &joined = parts[firstPart];
            joined.first = qMin(joined.first, region.line);
            joined.last = qMax(parts.at(lastPart).last, ln);
            parts.remove(firstPart + 1, lastPart - firstPart);
        }
        if (k & OpensCondition)
            open.append({ln, false});
    }
    return parts;
}

// Every line that is not blank belongs to exactly one part. Lines between
// two parts go with the one before (a {$R *.DFM} after "implementation", a
// {$ENDIF}, a comment closing a routine), except the comments and opening
// conditions standing right above the next part, with no blank line between,
// which introduce it (a routine's leading comment, the {$IFDEF} round a
// declaration). Lines before the first part go with it, lines after the last
// with the last.
QList<PascalDraft::Part> covering(QList<PascalDraft::Part> parts, const QStringList &lines, const QList<quint8> &kinds)
{
    if (parts.isEmpty())
        return parts;
    int start = 0;
    while (start < parts.first().first && isBlank(lines.at(start)))
        ++start;
    parts.first().first = start;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        PascalDraft::Part &before = parts[i - 1];
        PascalDraft::Part &after = parts[i];
        int lead = after.first;
        while (lead - 1 > before.last && !isBlank(lines.at(lead - 1))
               && !(kinds.at(lead - 1) & (CodeOnLine | ClosesCondition | ElseOfCondition))
               && (!(kinds.at(lead - 1) & DirectiveOnLine) || (kinds.at(lead - 1) & OpensCondition)))
            --lead;
        after.first = lead;
        int tail = lead - 1;
        while (tail > before.last && isBlank(lines.at(tail)))
            --tail;
        before.last = tail;
    }
    int end = int(lines.size()) - 1;
    while (end > parts.last().last && isBlank(lines.at(end)))
        --end;
    parts.last().last = qMax(parts.last().last, end);
    return parts;
}

} // namespace

QList<PascalDraft::Part> PascalDraft::parts(const QStringList &lines)
{
    Scan scan = tokenize(lines);
    QList<Part> found = joinedOnSharedLines(Parser(std::move(scan.tokens)).run());
    return covering(joinedAlternatives(found, scan.lines), lines, scan.lines);
}

LessonSource PascalDraft::draft(const QString &unitPath, int codePage, QStringList *notes)
{
    const auto note = [notes](const QString &text) {
        if (notes)
            notes->append(text);
    };
    UnitFileLines unit = UnitFileLines::read(unitPath, codePage > 0 ? codePage : 1252);
    if (unit.lineFeedEndsOnly()) {
        note(QStringLiteral("%1 ha le righe chiuse dal solo a capo (LF): il visualizzatore lo mostra come una riga sola, "
                            "perché nei file Unit una riga finisce con CR LF. La bozza conta le righe LF; prima di usare "
                            "la lezione converti il file con \"parvolino-lesson crlf %1\".").arg(unitPath));
        unit = unit.splitAtLineFeeds();
    }
    const bool utf8Text = unit.isUtf8() && unit.hasNonAscii();
    if (codePage < 0) {
        codePage = utf8Text ? 0 : 1252;
        if (!unit.isUtf8() && unit.hasNonAscii())
            note(QStringLiteral("%1 non è testo UTF-8: letto nella codifica 1252 (Windows). Un sorgente scritto sotto DOS "
                                "va letto con --codifica 437 o --codifica 850.").arg(unitPath));
    }
    QStringList lines = unit.lines();
    if (unit.hasByteOrderMark())
        lines.first().remove(0, 1);
    LessonSource source = draft(lines, codePage);
    if (source.steps().isEmpty())
        throw ELessonSourceError(QStringLiteral("%1: nessuna parte di programma Pascal (il file è vuoto o ha solo commenti): "
                                                "nessun passo da proporre").arg(unitPath));
    return source;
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
