unit Vettori;

{$mode objfpc}

interface

type
  TVettore = record
    X, Y: Double;
  end;

operator + (const A, B: TVettore) R: TVettore;
operator = (const A, B: TVettore) R: Boolean;

implementation

operator + (const A, B: TVettore) R: TVettore;
begin
  R.X := A.X + B.X;
  R.Y := A.Y + B.Y;
end;

operator = (const A, B: TVettore) R: Boolean;
begin
  R := (A.X = B.X) and (A.Y = B.Y);
end;

end.
