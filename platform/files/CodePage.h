#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text encoding of a dBASE table, chosen by the language-driver byte of its
// header. Decoding and encoding go through glibc's iconv, so every code page
// the C library knows is converted exactly as it defines it.
//
// Language byte 0 means that the writing tool recorded no code page. Such
// text is read as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise;
// many current tools write UTF-8 this way, older ones plain ANSI.
class CodePage
{
public:
    // Windows code page number for a language-driver byte; 0 for byte 0 and
    // for bytes that no known tool writes.
    static int fromLanguageDriver(quint8 driver);
    // The language-driver byte that tools write for a code page; 0 when none.
    static quint8 languageDriverOf(int codePage);
    // iconv's name for a Windows code page number, empty when iconv lacks it.
    static QByteArray iconvName(int codePage);

    // codePage 0 selects the UTF-8-or-Windows-1252 rule above.
    explicit CodePage(int codePage = 0);
    ~CodePage();
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    int number() const { return m_codePage; }

    // Bytes that the code page cannot map come out as U+FFFD, one per bad
    // byte, so damaged text still shows and never stops the reading.
    QString decode(QByteArrayView bytes) const;
    // Returns false when a character has no encoding in this code page; with
    // code page 0 the text is written as UTF-8.
    bool encode(const QString &text, QByteArray *out) const;

private:
    QString decodeWith(void *cd, QByteArrayView bytes) const;

    int m_codePage = 0;
    void *m_decoder = nullptr;  // iconv_t from the code page to UTF-8
    void *m_encoder = nullptr;  // iconv_t from UTF-8 to the code page
    void *m_fallback = nullptr; // Windows-1252 decoder for non-UTF-8 text under byte 0
};
