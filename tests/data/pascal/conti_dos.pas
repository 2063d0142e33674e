program Conti;
{ Programma per Turbo Pascal: calcola la media dei voti.
  PerchÇ la media sia giusta, i voti vanno da 1 a 10. }

uses Crt;

const
  Massimo = 10; { pió di cosç non si puï }

var
  Voti: array[1..Massimo] of Integer;
  Somma, I: Integer;

begin
  ClrScr;
  Somma := 0;
  for I := 1 to Massimo do
  begin
    Write('Voto n¯ ', I, ' (ä obbligatorio): ');
    ReadLn(Voti[I]);
    Somma := Somma + Voti[I];
  end;
  WriteLn('Media: ', Somma / Massimo:0:2, ' - cosç ä andata.');
end.
