/*
 * Feeds single lines and runs of lines to the Pascal lexer and compares the tokens and the state
 * left at the end. That state, a context plus a count of quotes, is what lets a comment, directive
 * or multi-line string go on in the next line, so it is passed from one call to the next. One
 * table of rows serves both lexLine(), which yields tokens, and stateAfter(), which yields only
 * the state. Tokens are compared as text such as "ident:x symbol:;", which keeps the rows
 * readable. The remaining tests cover the reserved word lookup and the packing of a state into an
 * int.
 */
#include "PascalLexer.h"

#include <QStringList>
#include <QTest>

using Lexer = PascalLexer;
using State = PascalLexer::State;

// Needed so that a State can be a column of a test table: addColumn() and QFETCH go through
// QMetaType.
Q_DECLARE_METATYPE(PascalLexer::State)

// How a failed comparison shows a State.
char *toString(const PascalLexer::State &s)
{
    // QTest::toString() returns a heap buffer, which QCOMPARE frees after printing the failure.
    return QTest::toString(QStringLiteral("context %1, quotes %2").arg(int(s.context)).arg(int(s.quotes)));
}

namespace {

// The count of quotes matters only for MultiLineString; with the other contexts it stays at its
// default of 0.
State state(State::Context context, int quotes = 0)
{
    State s;
    s.context = context;
    s.quotes = std::uint8_t(quotes);
    return s;
}

const char *kindName(Lexer::TokenKind kind)
{
    // There is no default label, so a compiler can warn when a new kind is not handled here. The
    // "?" below covers values outside the enumeration.
    switch (kind) {
    case Lexer::TokenKind::Identifier: return "ident";
    case Lexer::TokenKind::ReservedWord: return "reserved";
    case Lexer::TokenKind::Number: return "number";
    case Lexer::TokenKind::String: return "string";
    case Lexer::TokenKind::Comment: return "comment";
    case Lexer::TokenKind::Directive: return "directive";
    case Lexer::TokenKind::Symbol: return "symbol";
    }
    return "?";
}

// The tokens as "kind:text" separated by single blanks.
QString describe(QStringView line, const QList<Lexer::Token> &tokens)
{
    QStringList parts;
    // The text is cut out of the line by start and length, so a wrong offset shows up as wrong
    // text. Blanks between tokens leave no trace in the result.
    for (const Lexer::Token &t : tokens)
        parts << QLatin1String(kindName(t.kind)) + QLatin1Char(':') + line.mid(t.start, t.length).toString();
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPascalLexer : public QObject
{
    Q_OBJECT
private slots:
    void lexLine_data();
    void lexLine();
    void stateAfterAgrees_data();
    void stateAfterAgrees();
    void linesCarryState_data();
    void linesCarryState();
    void reservedWords_data();
    void reservedWords();
    void stateAsNumber_data();
    void stateAsNumber();
};

void TestPascalLexer::lexLine_data()
{
    QTest::addColumn<State>("start");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<State>("end");

    // A default State means plain code with nothing open.
    const State code;
    const State brace = state(State::BraceComment);
    const State paren = state(State::ParenComment);
    const State braceDirective = state(State::BraceDirective);
    const State parenDirective = state(State::ParenDirective);
    // The count of quotes is part of the state because the closing run is measured against the
    // opening one.
    const State string3 = state(State::MultiLineString, 3);

    QTest::newRow("reserved words in any case") << code << "BEGIN End; Begin"
        << "reserved:BEGIN reserved:End symbol:; reserved:Begin" << code;
    QTest::newRow("identifiers holding reserved words") << code << "beginning endif Forward toto _end"
        << "ident:beginning ident:endif ident:Forward ident:toto ident:_end" << code;
    // The ampersand stays in the token and turns a reserved word into an identifier. Before
    // digits, as in &17 further down, it starts an octal number instead.
    QTest::newRow("escaped reserved word") << code << "&begin := 1"
        << "ident:&begin symbol:: symbol:= number:1" << code;
    QTest::newRow("identifier with digits and letters beyond ASCII") << code << "città2 x1"
        << "ident:città2 ident:x1" << code;
    QTest::newRow("assignment") << code << "i:=i+1;"
        << "ident:i symbol:: symbol:= ident:i symbol:+ number:1 symbol:;" << code;

    QTest::newRow("decimal numbers") << code << "12 1_000 0"
        << "number:12 number:1_000 number:0" << code;
    QTest::newRow("floats") << code << "3.14 1.5E-3 2e10 6.02e+23"
        << "number:3.14 number:1.5E-3 number:2e10 number:6.02e+23" << code;
    // A point followed by a second point does not belong to the number; otherwise "1." would
    // swallow half of the range sign.
    QTest::newRow("range of two numbers") << code << "1..9"
        << "number:1 symbol:. symbol:. number:9" << code;
    // The "e" joins the number only if digits follow. Here they don't, so the number ends after
    // "2" and "e" is lexed again as an identifier.
    QTest::newRow("exponent without digits") << code << "2e x"
        << "number:2 ident:e ident:x" << code;
    QTest::newRow("hex numbers") << code << "$FF $0a $DEAD_BEEF"
        << "number:$FF number:$0a number:$DEAD_BEEF" << code;
    QTest::newRow("dollar without digits") << code << "$G"
        << "symbol:$ ident:G" << code;
    QTest::newRow("binary and octal numbers") << code << "%1010 &17"
        << "number:%1010 number:&17" << code;

    QTest::newRow("string") << code << "s := 'hello';"
        << "ident:s symbol:: symbol:= string:'hello' symbol:;" << code;
    QTest::newRow("string with doubled quotes") << code << "'it''s' x"
        << "string:'it''s' ident:x" << code;
    // In the second string the outer quotes enclose a doubled one, so all four make a single
    // token.
    QTest::newRow("empty string and lone quote") << code << "'' ''''"
        << "string:'' string:''''" << code;
    QTest::newRow("character code") << code << "#13 #$0D"
        << "string:#13 string:#$0D" << code;
    // Codes and quoted pieces that touch form one token. A blank between them separates them, as
    // the next row shows.
    QTest::newRow("character codes joined to strings") << code << "'one'#13#10'two' + #9"
        << "string:'one'#13#10'two' symbol:+ string:#9" << code;
    QTest::newRow("strings apart are two") << code << "'a' 'b'"
        << "string:'a' string:'b'" << code;
    // An ordinary string can't go on in the next line, so the end state is code although the quote
    // was never closed.
    QTest::newRow("unterminated string ends with the line") << code << "s := 'abc"
        << "ident:s symbol:: symbol:= string:'abc" << code;
    QTest::newRow("comment opener inside a string") << code << "'{' x '(*' y"
        << "string:'{' ident:x string:'(*' ident:y" << code;
    QTest::newRow("slashes inside a string") << code << "'http://x' z"
        << "string:'http://x' ident:z" << code;

    QTest::newRow("brace comment") << code << "x { note } y"
        << "ident:x comment:{ note } ident:y" << code;
    QTest::newRow("paren comment") << code << "x (* note *) y"
        << "ident:x comment:(* note *) ident:y" << code;
    QTest::newRow("slash comment") << code << "x // rest { '"
        << "ident:x comment:// rest { '" << code;
    // Each kind of comment ends only at its own closer. The "(*" inside is plain text, and the
    // "*)" left after the comment falls apart into two symbols.
    QTest::newRow("brace comment not ended by paren close") << code << "{ (* } x *)"
        << "comment:{ (* } ident:x symbol:* symbol:)" << code;
    QTest::newRow("paren comment not ended by brace") << code << "(* { *) x }"
        << "comment:(* { *) ident:x symbol:}" << code;
    QTest::newRow("brace comments do not nest") << code << "{ { } x }"
        << "comment:{ { } ident:x symbol:}" << code;
    QTest::newRow("paren comments do not nest") << code << "(* (* *) x *)"
        << "comment:(* (* *) ident:x symbol:* symbol:)" << code;
    // The star of the opener can't also serve as the star of a closer, so the comment is still
    // open at the end of the line.
    QTest::newRow("paren star paren opens only") << code << "(*) x"
        << "comment:(*) x" << paren;
    QTest::newRow("quote inside a comment") << code << "{ don't } x"
        << "comment:{ don't } ident:x" << code;
    QTest::newRow("unterminated brace comment") << code << "x { open"
        << "ident:x comment:{ open" << brace;
    QTest::newRow("unterminated paren comment") << code << "(* open }"
        << "comment:(* open }" << paren;
    QTest::newRow("parenthesis without star") << code << "f(x)"
        << "ident:f symbol:( ident:x symbol:)" << code;
    QTest::newRow("single slash") << code << "a / b"
        << "ident:a symbol:/ ident:b" << code;

    QTest::newRow("brace directive") << code << "{$R *.dfm} x"
        << "directive:{$R *.dfm} ident:x" << code;
    QTest::newRow("paren directive") << code << "(*$I+*)"
        << "directive:(*$I+*)" << code;
    QTest::newRow("unterminated directive") << code << "{$IFDEF DEBUG"
        << "directive:{$IFDEF DEBUG" << braceDirective;
    // The dollar sign must follow the opener directly to make a directive.
    QTest::newRow("brace with blank before dollar is a comment") << code << "{ $R }"
        << "comment:{ $R }" << code;

    // The rows from here on start inside something left open, so the first token begins at column
    // 0 without an opener.
    QTest::newRow("brace comment carried, ends") << brace << "still } x"
        << "comment:still } ident:x" << code;
    QTest::newRow("brace comment carried, goes on") << brace << "no end (* *) here"
        << "comment:no end (* *) here" << brace;
    QTest::newRow("paren comment carried, ends") << paren << "a } *) begin"
        << "comment:a } *) reserved:begin" << code;
    QTest::newRow("brace directive carried, ends") << braceDirective << "DEBUG} x"
        << "directive:DEBUG} ident:x" << code;
    QTest::newRow("paren directive carried, goes on") << parenDirective << "more }"
        << "directive:more }" << parenDirective;
    // An empty line gives no token at all, yet must hand the open comment on to the next line.
    QTest::newRow("empty line inside a comment") << brace << "" << "" << brace;

    // Three quotes open a multi-line string only when nothing follows them on the line; compare
    // the row with "''' x" below.
    QTest::newRow("multi-line string opens") << code << "s := '''"
        << "ident:s symbol:: symbol:= string:'''" << string3;
    QTest::newRow("multi-line string goes on") << string3 << "  text { 'x' end"
        << "string:  text { 'x' end" << string3;
    QTest::newRow("multi-line string closes") << string3 << "  ''';"
        << "string:  ''' symbol:;" << code;
    QTest::newRow("fewer quotes do not close") << string3 << "'' still"
        << "string:'' still" << string3;
    // Only blanks may stand before the closing quotes. After an "x" the same three quotes are
    // content.
    QTest::newRow("closing quotes must come first") << string3 << "x '''"
        << "string:x '''" << string3;
    QTest::newRow("five quotes open") << code << "'''''"
        << "string:'''''" << state(State::MultiLineString, 5);
    // The closing run needs as many quotes as the opening one, so three leave a string opened with
    // five still open.
    QTest::newRow("three quotes close no five-quote string") << state(State::MultiLineString, 5) << "'''"
        << "string:'''" << state(State::MultiLineString, 5);
    // Read as an ordinary string: the first quote opens it, the next two are a doubled quote, and
    // " x" runs unterminated to the end of the line.
    QTest::newRow("three quotes before code are a string") << code << "''' x"
        << "string:''' x" << code;
    QTest::newRow("character code then three quotes") << code << "#13'''"
        << "string:#13'''" << code;

    // These rows put several lines into one text. A line feed must then have the same effect as
    // the end of a line.
    QTest::newRow("line feed ends a slash comment") << code << "x // a\ny"
        << "ident:x comment:// a ident:y" << code;
    // The first string stops at the line feed, "b" is code again, and the last quote opens a
    // second unterminated string.
    QTest::newRow("line feed ends a string") << code << "'a\nb'"
        << "string:'a ident:b string:'" << code;
    QTest::newRow("multi-line string across line feeds") << code << "'''\nabc\n  '''x"
        << "string:'''\nabc\n  ''' ident:x" << code;
    QTest::newRow("carriage return line feed") << code << "{ a\r\n} b"
        << "comment:{ a\r\n} ident:b" << code;
}

void TestPascalLexer::lexLine()
{
    QFETCH(State, start);
    QFETCH(QString, line);
    QFETCH(QString, tokens);
    QFETCH(State, end);

    // lexLine() reads the starting state from this variable and leaves the end state in it, hence
    // the copy.
    State s = start;
    const QList<Lexer::Token> found = Lexer::lexLine(line, s);
    QCOMPARE(describe(line, found), tokens);
    QCOMPARE(s, end);
}

void TestPascalLexer::stateAfterAgrees_data()
{
    // Sharing the rows holds both functions to the same expectations. The "tokens" column goes
    // unused here.
    lexLine_data();
}

// Lines that are not drawn are passed over by stateAfter(), as bytes or as
// text; the next line must start where lexing it would have left it.
void TestPascalLexer::stateAfterAgrees()
{
    QFETCH(State, start);
    QFETCH(QString, line);
    QFETCH(State, end);

    QCOMPARE(Lexer::stateAfter(QStringView(line), start), end);
    // The "à" of "città2" is two bytes in UTF-8 and one in Latin-1. Neither form may disturb the
    // state.
    QCOMPARE(Lexer::stateAfter(QByteArrayView(line.toUtf8()), start), end);
    QCOMPARE(Lexer::stateAfter(QByteArrayView(line.toLatin1()), start), end);
}

void TestPascalLexer::linesCarryState_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("brace comment over three lines")
        << QStringList{"x := 1; { first", "second", "third } y := 2;"}
        << QStringList{"ident:x symbol:: symbol:= number:1 symbol:; comment:{ first", "comment:second",
                       "comment:third } ident:y symbol:: symbol:= number:2 symbol:;"};
    QTest::newRow("paren comment ignores braces on later lines")
        << QStringList{"(* a", "} not the end {", "*) begin"}
        << QStringList{"comment:(* a", "comment:} not the end {", "comment:*) reserved:begin"};
    QTest::newRow("directive over two lines")
        << QStringList{"{$IFDEF", "  DEBUG} end"}
        << QStringList{"directive:{$IFDEF", "directive:  DEBUG} reserved:end"};
    QTest::newRow("slash comment stops at its line")
        << QStringList{"// { not open", "begin"}
        << QStringList{"comment:// { not open", "reserved:begin"};
    QTest::newRow("unterminated string stops at its line")
        << QStringList{"s := 'abc", "end;"}
        << QStringList{"ident:s symbol:: symbol:= string:'abc", "reserved:end symbol:;"};
    QTest::newRow("multi-line string")
        << QStringList{"s := '''", "  begin { x", "  ''';", "end"}
        << QStringList{"ident:s symbol:: symbol:= string:'''", "string:  begin { x", "string:  ''' symbol:;",
                       "reserved:end"};
}

void TestPascalLexer::linesCarryState()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, tokens);

    QStringList found;
    // Declared outside the loop, so each line starts in the state the line before it left.
    State s;
    for (const QString &line : lines)
        found << describe(line, Lexer::lexLine(line, s));
    QCOMPARE(found, tokens);
    // Every row closes what it opens, so plain code must be left at the end.
    QCOMPARE(s, State());
}

void TestPascalLexer::reservedWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("reserved");

    QTest::newRow("lower") << "begin" << true;
    QTest::newRow("upper") << "IMPLEMENTATION" << true;
    QTest::newRow("mixed") << "ReSourceString" << true;
    QTest::newRow("first of the list") << "and" << true;
    QTest::newRow("last of the list") << "xor" << true;
    QTest::newRow("directive, not reserved") << "virtual" << false;
    // One letter longer than "initialization", to try the lookup past the longest word in the
    // list.
    QTest::newRow("longer than any") << "initializations" << false;
    QTest::newRow("prefix of one") << "beg" << false;
    QTest::newRow("letter beyond ASCII") << "fòr" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPascalLexer::reservedWords()
{
    QFETCH(QString, word);
    QFETCH(bool, reserved);
    QCOMPARE(Lexer::isReservedWord(word), reserved);
}

void TestPascalLexer::stateAsNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<State>("state");

    QTest::newRow("no state yet") << -1 << State();
    QTest::newRow("code") << 0 << State();
    QTest::newRow("paren directive") << int(State::ParenDirective) << state(State::ParenDirective);
    // The context sits in the low byte and the quotes start at bit 8, so five quotes add 5 << 8 =
    // 1280 to the context's number.
    QTest::newRow("multi-line string of five") << (int(State::MultiLineString) | (5 << 8))
                                               << state(State::MultiLineString, 5);
    // Combinations that make no sense fall back to plain code: a multi-line string must have
    // quotes, and a comment, as in the next row, must have none.
    QTest::newRow("multi-line string without quotes") << int(State::MultiLineString) << State();
    QTest::newRow("comment with quotes") << (int(State::BraceComment) | (3 << 8)) << State();
    QTest::newRow("unknown context") << 99 << State();
    QTest::newRow("high bits") << (1 << 20) << State();
}

void TestPascalLexer::stateAsNumber()
{
    QFETCH(int, number);
    QFETCH(State, state);
    QCOMPARE(State::fromInt(number), state);
    // The way back is tested too: packing a valid state and unpacking it must change nothing.
    QCOMPARE(State::fromInt(state.toInt()), state);
}

QTEST_APPLESS_MAIN(TestPascalLexer)
#include "tst_pascallexer.moc"
