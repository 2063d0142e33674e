#!/usr/bin/python3
"""Writes the reader's fixtures made by an independent dBASE library.

Run with Debian's python3-dbf (0.96), from this folder:
    /usr/bin/python3 make_fixtures.py
Each table holds the five lesson fields plus a few of other types, accented
Italian text, one deleted record and one blank NUMERORIGA.
"""
import datetime
import os

import dbf

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [
    # CODICE, DIDASCALIA, DESCRIZION, NUMERORIGA, LUNGHEZZA
    ("procedure TForm1.Button1Click(Sender: TObject);\r\nbegin\r\n  Label1.Caption := 'Perché sì';\r\nend;",
     "Il gestore dell'evento OnClick",
     "Quando l'utente preme il pulsante, Delphi chiama questo metodo.\r\nProprio qui si scrive il codice: città, perché, più.",
     12, 4),
    ("", "Un passo senza codice", "Solo una spiegazione: non c'è niente da inserire.", -1, 0),
    ("x := 1;", "Passo cancellato", "Questo record è cancellato e non deve comparire.", 3, 1),
    ("{ riga vuota }", "NUMERORIGA vuoto", "Il numero di riga manca: il campo non ha valore.", None, 2),
]


def fill(table, null):
    table.open(dbf.READ_WRITE)
    for code, caption, description, line, length in ROWS:
        table.append({
            'codice': code,
            'didascalia': caption,
            'descrizion': description,
            'numeroriga': null if line is None else line,
            'lunghezza': length,
            'data': datetime.date(1999, 12, 31) if line != -1 else null,
            'fatto': line == 12,
        })
    # The third record is deleted.
    with table[2] as record:
        dbf.delete(record)
    table.close()


def make(name, dbf_type, codepage, specs, null=None):
    path = os.path.join(HERE, name)
    for suffix in ('.dbf', '.dbt', '.fpt'):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    table = dbf.Table(path + '.dbf', specs, dbf_type=dbf_type, codepage=codepage)
    fill(table, null)


LESSON_SPECS = ('codice M; didascalia C(100); descrizion M; numeroriga N(6,0); '
                'lunghezza N(6,0); data D; fatto L')
VFP_SPECS = ('codice M null; didascalia C(100) null; descrizion M null; numeroriga N(6,0) null; '
             'lunghezza N(6,0) null; data D null; fatto L null')

# dBASE III+ with a .dbt memo file (512-byte blocks ended by 0x1A), code page 437.
make('py_db3_cp437', 'db3', 'cp437', LESSON_SPECS)
# The same in Windows-1252 (language byte 0x03).
make('py_db3_cp1252', 'db3', 'cp1252', LESSON_SPECS)
# FoxPro 2.x with a .fpt memo file, code page 850.
make('py_fp_cp850', 'fp', 'cp850', LESSON_SPECS)
# Visual FoxPro, 4-byte memo pointers, every field nullable so that the
# _NullFlags bits are the same whichever way a reader numbers them (python-dbf
# gives field n bit n; Visual FoxPro numbers only the nullable fields).
# The missing values are stored as nulls in _NullFlags, not as blanks.
make('py_vfp_cp1252', 'vfp', 'cp1252', VFP_SPECS, null=dbf.Null)

# UTF-8 text under language byte 0, as tools that record no code page write
# it: python-dbf marks UTF-8 with its own byte 0xF0, which is set to 0 here.
make('py_db3_utf8', 'db3', 'utf8', LESSON_SPECS)
with open(os.path.join(HERE, 'py_db3_utf8.dbf'), 'r+b') as f:
    f.seek(29)
    f.write(b'\x00')
