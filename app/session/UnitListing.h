#pragma once

#include <QByteArray>
#include <QString>

class TListBox;

// The prefix of listing line Number: "{", the number right-aligned in four
// characters (blanks on the left), "} ". Numbers of five digits or more are
// written whole, which makes the prefix longer than seven characters.
QString FormatLineNumber(int Number);
// The same prefix as the 8-bit bytes the listing stores.
QByteArray FormatLineNumberBytes(int Number);

// The unit listing: a lesson's Unit file shown line by line, each line behind
// its number prefix, so that list index and displayed number agree; and the
// listing written back to a text file without the prefixes.
class UnitListing
{
public:
    // Fills list from the Unit file: one item per line of the file, then four
    // items with the prefix alone. Does nothing at all when nothing of that
    // name exists there, so an earlier listing stays. The file is taken as 8-bit text: a carriage return ends a line
    // and swallows a line feed right after it, any other line feed is part of
    // the line, a Ctrl+Z ends the file, and a break at the very end adds no
    // line. The items keep the file's bytes; they are shown as UTF-8 when the
    // text read is valid UTF-8, else in codePage (the lesson table's), or in
    // Windows-1252 when codePage is 0.
    //
    // Throws EInOutError naming the file and the reason, in Italian, when
    // something of that name is there but cannot be read as a file: a folder,
    // a pipe or a device (never opened in a way that could wait), a symbolic
    // link that loops or leads nowhere, a file without read permission, a
    // read error, a file far larger than a lesson's (ReadingLimit) or than
    // the memory left, which is not read at all. The list has been cleared by
    // then and holds the whole lines read before the fault, without the four
    // closing items.
    static void load(TListBox *list, const QString &fileName, int codePage = 0);

    // Writes every item of list from its 8th byte on, at most 256 bytes of it,
    // each followed by CR LF; exactly seven bytes are dropped from every item
    // whatever its prefix. The file is written beside its final place and put
    // there only when complete, so a failure leaves an earlier file of that
    // name as it was. Throws EInOutError naming the file on failure.
    static void save(const TListBox *list, const QString &fileName);

    // Bytes each saved line leaves out at its start, and keeps at most.
    static constexpr int PrefixLength = 7;
    static constexpr int MaxSavedLength = 256;
};
