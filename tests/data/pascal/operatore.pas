program Calcolatrice;

type
  TToken = record
    Operator: Char;
    Valore: Integer;
  end;

var
  Operator: Char;
  A, B: Integer;

function Applica(Operator: Char; X, Y: Integer): Integer;
begin
  case Operator of
    '+': Applica := X + Y;
    '-': Applica := X - Y;
  else
    Applica := 0;
  end;
end;

procedure Mostra(R: Integer);
begin
  WriteLn('Risultato: ', R);
end;

begin
  Operator := '+';
  A := 2;
  B := 3;
  Mostra(Applica(Operator, A, B));
end.
