program Indovina;

var
  Numero, Try: Integer;

procedure Prova;
begin
  Try := Try + 1;
  if Try > 3 then
    WriteLn('Troppi tentativi');
end;

begin
  Try := 0;
  repeat
    Prova;
  until Try = 5;
end.
